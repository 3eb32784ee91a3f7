#pragma once
// Label generator: the pure rules (box number, work file name, field pieces, parameter table).
#include "label_generation/EtiquetaZPL.h"
#include "label_generation/LayoutRegras.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

struct TEtiqueta;

// Box number: n in the company's mask ("00000000" when none), then the plant code as "000"
// when the company prints it. ok false: the plant code is no number.
QString FormataNumeroCaixa(double n, const QString& formato, bool imprimeEmpresa, const QString& codigoFabrica, bool& ok);

// The label's work file in pasta: "etiqueta_" + box, or while that exists the same with the
// time "DDMMYY_HH_NN_SS" appended, tried at most 11 times; empty when every name is taken.
QString NomeArquivoTrabalho(const QString& pasta, const QString& numeroCaixa, const std::function<QDateTime()>& agora,
                            const std::function<bool(const QString&)>& existe);

// One field's piece of the generator's select list: MontarCampoLayout's pieces, "U" fields as
// variables with the alias suffix UNICODE, trimming instead of padding when eliminaEspaco,
// every piece after a comma, a blank and a carriage return.
void MontarCampoGerador(QString& tempSql, const CampoLayout& campo, bool eliminaEspaco, const QString& nomeColuna = {},
                        TipoColunaLayout tipo = TipoColunaLayout::Outro);

// A result row of a Unicode layout as one text: the columns concatenated, those whose name
// holds "UNICODE" hex-decoded.
QString TextoUnicodeDaLinha(const QStringList& nomesColunas, const QVector<QString>& valores);

// The layout parameters the job can give, with the values the database supplies.
struct ValoresBanco {
    QVariant maquina;          // the station's ID_PARAMETRO_BALANCA
    QVariant empresaLinha;     // CODIGO_EMPRESA of the line (invalid: no line given)
    QVariant empresaConectada; // the session's company
};
// ZPL layouts: every parameter the job knows (the statement decides which are bound).
void ParametrosZpl(const TEtiqueta& e, const ValoresBanco& v, qint32 quantidadeEtiquetasInternas,
                   TParametrosEtiquetaList& lista);
// Field layouts: the parameters of both kinds, with their field-layout types.
void ParametrosCampos(const TEtiqueta& e, const ValoresBanco& v, TParametrosEtiquetaList& lista);

// "Etiqueta não impressa" with the layout and every parameter bound.
QString MensagemEtiquetaNaoImpressa(double idLayout, const QList<QPair<QString, QVariant>>& parametros);
