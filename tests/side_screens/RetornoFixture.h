#pragma once
#include "devices/TParametrizacaoPeriferico.h"
#include "side_screens/TF_PesagemDesossaRetorno.h"

// A deboning line with a plant code and its return movement, a started table whose order 1101
// consumed box R000000000000123 (10 kg, raw material 201) while weighing Picanha, and the test
// user's permissions.
inline const char* RetornoFixtureSql = R"SQL(
insert into korva_fis.empresa (codigo_empresa, razao_social) values (1, 'Empresa Teste');
insert into korva_pcp.parametro_numero_etiqueta (codigo_empresa, formato_numero_caixa, imprime_empresa) values (1, '00000000', 1);
insert into korva_mat.tipo_movimentacao (codigo_tipo_movimentacao, especie_relacionada, descricao) values (50, 'DEV', 'Retorno');
insert into korva_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) values (3, 1, 'Produção');
insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao, imprimir_etiqueta_producao)
values (101, '10101', 'Picanha', 0), (201, '20201', 'Traseiro', 1);
insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo, codigo_fabrica,
                                      tp_mov_entrada_retorno_des, codigo_almoxarifado_producao, utiliza_retorno_materia_prima)
values (1, 1, 'Desossa', 1, 'D', '7', 50, 3, 1);
insert into korva_pcp.tabela_pcp (id_tabela_pcp, id_linha_producao, descricao, data_programacao, prioridade, origem, operacao)
values (11, 1, 'Desossa Turno A', date '2026-12-16', 1, 'P', 'C');
insert into korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp, situacao, data_inicio, data_fim) values (11, 'A', current_date, null);
insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, id_idioma)
values (111, 11, 101, 'A', 2);
insert into korva_pcp.ordem_producao (id_ordem_producao, id_tabela_pcp, codigo_empresa, data, quantidade, situacao, sequencial_produto)
values (1101, 11, 1, current_date, 100, 'P', 101);
insert into korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, quantidade, data_producao,
                                    data_validade, data_impressa, tipo_embalagem, codigo_sif, origem, id_item_recepcao_produto,
                                    cancelado)
values (9001, 'R000000000000123', 201, 10, 1, timestamp '2026-12-10 08:00', timestamp '2027-01-10 17:45',
        timestamp '2026-12-10 08:00', 4, '1234', 'R', 77, 1);
insert into korva_pec.pesagem_desossa (numero, id_ordem_producao, peso, sequencial_produto, forma_entrada, data_movimento,
                                       id_lote_entrada)
values (1, 1101, 10, 101, 'L', localtimestamp(0), 9001);
insert into korva_rh.funcionario (username, permite_impressao_2_via) values (session_user, 1);
)SQL";

// The terminal's scale as the tests drive it: "\x02" + stability 'E' + six digits (3 decimals) + CR.
inline TParametrizacaoPeriferico perifericoRetorno()
{
    // Serial scale framed by STX (2) and CR (13). Counting from 1, the stability flag is at
    // position 2 and the six weight digits start at position 3. Three decimals turn the digits
    // 010000 into 10.000 kg.
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.TerminalSemPortaSerial = 1;
    p.balancaComunicacao = QStringLiteral("S");
    p.CaracterInicio = 2;
    p.CaracterFim = 13;
    p.PosicoesInicioEstab = 2;
    p.CaracterEstab = QStringLiteral("E");
    p.PosicoesInicioPeso = 3;
    p.TamanhoString = 6;
    p.NumeroDecimais = 3;
    // The stability flag is checked, so a frame carrying 'M' instead of 'E' counts as an unstable
    // reading.
    p.UtilizaEstabilizacaoBalanca = 1;
    p.TipoLeitor = QStringLiteral("L");
    p.BitsSegundos = 9600;
    p.BitsDados = 8;
    p.BitsParada = 1;
    return p;
}

// Builds one scale frame in the layout above, rounding to whole grams. For example, 12.5 kg gives
// 12500, which is padded to "012500", so the frame is "\x02E012500\r". rightJustified does not
// truncate, so 1000 kg or more yields seven digits.
inline QString leitura(double kg, bool estavel = true)
{
    return QStringLiteral("\x02") + (estavel ? u'E' : u'M') + QString::number(qRound(kg * 1000)).rightJustified(6, u'0')
        + u'\r';
}

inline ContextoRetorno contextoRetorno()
{
    ContextoRetorno c;
    c.idLinhaProducao = 1;
    c.codigoEmpresa = 1;
    c.idOrdemProducao = 1101;
    c.idTabelaPcp = 11;
    c.codigoProduto = QStringLiteral("10101");
    c.nomeTerminal = QStringLiteral("TESTE");
    return c;
}
