#pragma once
// ZPL label templates: a layout whose label program carries <<NAME>> placeholders, filled
// from the layout's statement and sent to a printer port, one label per row.
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class Database;

// The data types callers give their parameters (numbered as the plant's tools number them).
enum class TipoDado { Desconhecido = 0, String = 1, Integer = 3, Float = 6, Date = 9, DateTime = 11 };

struct TParametrosEtiqueta {
    QString nome; // as written in the layout's statement, compared without regard to case
    QVariant valor;
    TipoDado tipoDados = TipoDado::String;
};

// Owns its records.
class TParametrosEtiquetaList {
public:
    int Add(TParametrosEtiqueta* p); // takes ownership; returns the index
    int Add(const QString& nome, const QVariant& valor, TipoDado tipo);
    TParametrosEtiqueta* Get(int i) const { return m_itens.at(size_t(i)).get(); }
    TParametrosEtiqueta* GetParam(const QString& nome) const; // nullptr when none
    TParametrosEtiqueta* Items(int i) const { return Get(i); }
    TParametrosEtiqueta* Params(const QString& nome) const { return GetParam(nome); }
    int Count() const { return int(m_itens.size()); }

private:
    std::vector<std::unique_ptr<TParametrosEtiqueta>> m_itens;
};

// The record's value in its data type; false when it does not convert. Null stays Null.
bool ValorDoParametro(const TParametrosEtiqueta& p, QVariant& valor);

// Prints one label per row of the layout's statement (sqlFixa instead when not blank) on db.
// resolucao empty: the station's code from its scale parameters ("1" when it has none).
// Every failure throws ModuleError (or DbError from the layout's statement) with the operator's
// text; labels of earlier rows stay printed.
bool ImprimirEtiquetaZPL(Database& db, const TParametrosEtiquetaList& parametros, const QString& porta,
                         const QString& sqlFixa, const QString& resolucao, double idLayout);

// Writes one text to a printer port as UTF-8 followed by CR LF; a blank text writes nothing.
// "TSPRN" is the default printer (a raw spooler job); any other name, "PRN" included, is a
// device or file through the port mapping. Throws ModuleError with the operator's text.
void EnviarImpressora(const QString& texto, const QString& porta);

// The bytes as one write to a port, with the same four failure texts. prnPadrao: "PRN" is
// the default printer too (the generator's rule for its work files).
void EscrevePortaImpressora(const QByteArray& dados, const QString& porta, bool prnPadrao);
