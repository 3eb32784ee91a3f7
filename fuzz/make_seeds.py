#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz target (fuzz/corpus/<target>/). Each seed follows the
byte layout its target reads (FuzzInput: settings first, then texts with a length byte)."""
import hashlib
import os
import sys

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def small(v, lo):  # FuzzInput::small(lo, hi) reads lo + byte % (hi - lo + 1)
    return bytes([v - lo])


def text(s):  # FuzzInput::latin1: a length byte, then the characters
    b = s.encode("latin-1") if isinstance(s, str) else s
    return bytes([len(b)]) + b


def write(target, seeds):
    d = os.path.join(root, target)
    os.makedirs(d, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(d, name), "wb") as f:
            f.write(data)


# fixed-format reader: start, stop, stab pos, weight pos, size, brand, stab char, decimals,
# tare, minimum, reset flag, packets
def fixa(inicio, fim, pos_estab, pos_peso, tamanho, marca, estab, decimais, pacotes, tara=0):
    b = bytes([inicio, fim]) + small(pos_estab, -2) + small(pos_peso, -2) + small(tamanho, -2)
    b += bytes([marca]) + text(estab) + small(decimais, 0) + small(tara, -50) + small(1, 0) + b"\x01"
    return b + b"".join(text(p) for p in pacotes)


toledo_e = "\x021E0002000\r"
toledo_i = "\x021I0002000\r"
write("fuzz_balanca_fixa", {
    "toledo_two_equal": fixa(2, 13, 0, 0, 0, 0, "E", 3, ["\x021E0000000\r", toledo_e, toledo_e, toledo_e]),
    "toledo_unstable_then_stable": fixa(2, 13, 0, 0, 0, 0, "E", 3, [toledo_i, "\x021E0001500\r", "\x021E0001500\r"], 2),
    "toledo_noise": fixa(2, 13, 0, 0, 0, 0, "E", 2, ["\r\x02", "\x021EAB12\r", "xx\x021E  12.5\rzz"]),
    "lider": fixa(2, 13, 0, 0, 0, 1, "E", 0, ["\x021,234E\r", "\x021,234E\r\x02junk", "\x02E\r"]),
    "digitron": fixa(2, 3, 2, 4, 6, 2, "E", 3, ["\x02E 001234\x03", "\x02E 001234\x03", "E 0012\x03"]),
})


# generic reader
def generica(config, leituras, sep=0):
    regras = text("XE  001234") + small(5, -3) + small(6, -3) + b"\x00" + b"\x00\x01\xe2\x40" + small(3, 0) + b"\x00"
    return bytes([sep]) + regras + config + small(2, -40) + small(0, 0) + small(1, 0) + \
        b"".join(b"\x01" + text(l) for l in leituras)


def config(pos_estab=2, estab="E", pos_peso=5, tam=6, dec=3, estab_modo=1, verif=0, protocolo=0,
           sequencia=False, pos_seq=0):
    return small(pos_estab, -2) + text(estab) + small(pos_peso, -2) + small(tam, -2) + small(dec, 0) + \
        small(estab_modo, 0) + small(verif, 0) + b"\x01" + small(protocolo, 0) + b"\x01" + \
        (b"\x00" if sequencia else b"\x01") + small(pos_seq, -2)


write("fuzz_balanca_generica", {
    "by_character": generica(config(), ["XE  001234", "XI  001234", "XI  -01234", "XE  1,2.34", "\r\nXE  002000"]),
    "by_repetition": generica(config(estab_modo=0, verif=3), ["X   001000"] * 5 + ["X   001005"]),
    "brackets": generica(config(protocolo=2), ["[12.345]"] * 4 + ["[[12.000]", "[U12.350]", "[-0.500]"]),
    "brackets_comma": generica(config(protocolo=2), ["[12,345]"] * 3 + ["[1e3]"], sep=1),
    "sequence": generica(config(sequencia=True, pos_seq=1), ["0042 001234", "0042 001234", "0043 002000", "x"]),
})


# framer: start, stop, include flag, limit, arrivals
def framer(start, stop, include, limit, chunks):
    b = bytes([len(start)]) + start + bytes([len(stop)]) + stop + bytes([include]) + small(limit, 0)
    return b + b"".join(bytes([len(c) - 1]) + c for c in chunks)


write("fuzz_framer", {
    "stx_etx": framer(b"\x02", b"\x03", 0, 20, [b"\x02 001.234\x03\x02", b"002", b".000\x03noise"]),
    "crlf_include": framer(b"", b"\r\n", 1, 12, [b"ST,GS 1.5kg\r", b"\nUS,GS 1.6kg\r\n\r\n"]),
    "start_only": framer(b"[", b"", 0, 8, [b"[12.345][12.3", b"45]", b"[toolongtoolong]"]),
    "overflow": framer(b"\x02", b"\x03", 0, 4, [b"\x0212345678", b"9\x03\x0212\x03"]),
    "restart": framer(b"AB", b"CD", 1, 10, [b"xxAB12A", b"B34C", b"Dyy"]),
})


# barcode rules: box number item, factory item, flag, barcode
def leitura(codigo, numero=(3, 8), fabrica=None, imprime=0):
    b = b"\x01" + small(numero[0], -2) + small(numero[1], -2)
    b += (b"\x01" + small(fabrica[0], -2) + small(fabrica[1], -2)) if fabrica else b"\x00"
    return b + bytes([imprime]) + codigo.encode("utf-8")


write("fuzz_leitura", {
    "hook_rack": leitura("G000000000012345"),
    "pallet": leitura(" P000123 "),
    "grouped": leitura("OP0000123"),
    "traceability_band": leitura("R0000000012345A2"),
    "box_with_factory": leitura("0012345678901234567890", (3, 8), (11, 3), 1),
    "box_short": leitura("00123", (3, 8)),
    "unicode_digits": leitura("P\u0661\u0662\u0663"),
})


# layout engine: which part, then its fields
def campo(ordem, variavel, formato, tamanho, conteudo, fixo, nome, tipo):
    b = small(ordem, -5) + (b"\x01" if variavel else b"\x00" + text("C"))
    b += text(formato) + (b"\x01" if tamanho is None else b"\x00" + small(tamanho, -10))
    return b + text(conteudo) + small(fixo, 0) + text(nome) + small(tipo, 0)


write("fuzz_layout", {
    "select_constant": b"\x00" + campo(1, False, "", 10, "O'Brien", 1, "", 3) + campo(2, False, "", None, "--x", 0, "", 3),
    "select_variables": b"\x00" + campo(1, True, "FM999G990D00", 12, "", 1, "peso", 0) +
    campo(2, True, "DD/MM/YYYY", None, "", 0, 'da"ta', 1) + campo(3, True, "", 5, "", 1, "nome", 2),
    "lines": b"\x01" + small(4, 0) + text("H_1") + b"\x01" + text(" ab ") + text("H_2") + b"\x01" + text("cd\t") +
    text("D_1") + b"\x00" + text("E") + b"\x01" + text("\r\n"),
    "zpl": b"\x02" + text("LOTE") + text("^XA^FD<<LOTE>>^FS^FD<<lote>>^FS^XZ") + text("Ação") + text("12/34"),
    "zpl_unicode": b"\x02" + text("nome") + text("^XA^FD<<UNICODE NOME>>^FS") + text("\u00e7\u00e3") + text("x"),
})


# device stream (DeviceFuzz): scale settings, framer settings, arrivals
def devices(chunks, start=b"\x02", stop=b"\r", protocolo=0):
    b = small(2, -2) + small(ord("E"), 32) + small(5, -2) + small(6, -2) + small(3, -5) + small(1, 0) + small(0, 0)
    b += b"\x00" + small(protocolo, 0) + small(0, -3) + small(0, 0) + small(0, -2) + small(2, 0)
    b += bytes([len(start)]) + start + bytes([len(stop)]) + stop + b"\x00" + bytes([39])
    return b + b"".join(bytes([len(c) - 1]) + c for c in chunks)


write("fuzz_devices", {
    "stx_readings": devices([b"\x02XE  001234\r\x02XE", b"  001234\r", b"\x02XI  0"]),
    "brackets": devices([b"[12.345][12.345]", b"[12.345]"], start=b"[", stop=b"]", protocolo=2),
    "noise": devices([bytes(range(0, 48)), b"\r\r\x02\x02"]),
})
print("seeds written under", root, file=sys.stderr)
