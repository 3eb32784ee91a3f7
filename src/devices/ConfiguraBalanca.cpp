/*
 * Copies a terminal's peripheral record into the scale reader's settings. Each numeric field is
 * narrowed to qint16. The Prix protocol is switched on only when the record's protocol value
 * equals 1.
 */
#include "devices/ConfiguraBalanca.h"
#include "devices/TBalanca.h"
#include "devices/TParametrizacaoPeriferico.h"

void ConfiguraBalanca(TBalanca& balanca, const TParametrizacaoPeriferico& p)
{
    balanca.setPosicaoCaracterEstabilizacao(qint16(p.PosicoesInicioEstab));
    balanca.setCaracterPesoEstavel(p.CaracterEstab);
    balanca.setPosicaoInicioPeso(qint16(p.PosicoesInicioPeso));
    balanca.setTamanhoPeso(qint16(p.TamanhoString));
    balanca.setCasasDecimaisPeso(qint16(p.NumeroDecimais));
    balanca.setUtilizaEstabilizacaoBalanca(qint16(p.UtilizaEstabilizacaoBalanca));
    balanca.setQuantidadeVerificacoesPeso(qint16(p.QuantidadeVerificacaoPeso));
    balanca.setUtilizaProtocoloPrt1(p.protocoloBalancaPrix == 1);
}
