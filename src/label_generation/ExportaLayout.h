#pragma once
// Layout export engine: a layout and its statement become lines on a printer port.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class Database;
class SaidaImpressora;

// Named values for the layout's statement; each must be a parameter of it.
using ParametrosLayout = QList<QPair<QString, QVariant>>;

// Builds the formatting select over the layout's statement, runs it on db and writes one line
// per record and result row to an open output. Throws on any failure (ModuleError, DbError).
void ExportaLayout(Database& db, qint64 idLayout, const ParametrosLayout& parametros, SaidaImpressora& saida);

// The whole export to a printer port ("PRN", "TSPRN", "LPT1", a path...): the port is opened
// first and closed whatever happens; any failure comes back as a ModuleError with its message.
void ExportaLayoutPorta(Database& db, qint64 idLayout, const ParametrosLayout& parametros, const QString& porta);

// The station's two labels. Missing or inactive layouts print nothing and raise nothing: the
// result carries the operator's text, which the caller shows (AvisaEtiqueta) before setting
// its error flags. Export failures throw as above.
struct ResultadoEtiqueta {
    bool impressa = false;
    QString aviso; // empty when printed
};

struct DadosEtiquetaDestino {
    QVariant layout;       // Q_VerificaDestino.LAYOUT (Null: not configured)
    QVariant ativo;        // Q_VerificaDestino.ATIVO
    QString lote;          // slaughter record's LOTE_ETIQUETA
    QVariant dataProducao; // production date of the list
    QVariant dataAbate;    // slaughter date of the list's current entry
    QString dia;           // slaughter record's DIA
};

struct DadosEtiquetaLinha {
    QVariant idLayout;         // ID_LAYOUT_ETQ_ENTRADA_DESOSSA
    QVariant etiquetaAtiva;    // ETIQUETA_ATIVA
    QString descricaoEtiqueta; // DESCRICAO_ETIQUETA
    QVariant idOrdemProducao;
};

ResultadoEtiqueta ImprimirEtiquetaDestinoAbate(Database& db, const DadosEtiquetaDestino& dados, const QString& porta);
ResultadoEtiqueta ImprimirEtiquetaLinhaProducao(Database& db, const DadosEtiquetaLinha& dados, const QString& porta);

// The module's message dialog for a label not printed (15 pt, OK).
void AvisaEtiqueta(const ResultadoEtiqueta& resultado);
