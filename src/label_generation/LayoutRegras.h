#pragma once
// Layout export engine: the pure rules (select-list pieces, record keys, line writing).
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// One row of the field query, as MontarCampoLayout reads it.
struct CampoLayout {
    int ordemRegistro = 0;
    QString tipo;     // "V" variable, anything else a constant
    QString formato;  // to_char format model (numbers and dates)
    QVariant tamanho; // width of fixed records; Null when not set
    QString conteudo; // constant text, or the name of a column of the layout's statement
    int fixo = 0;     // 1: fixed-width record
};

// How the engine formats a column of the layout's statement, by its server type.
enum class TipoColunaLayout { Numero, DataHora, Texto, Outro };
TipoColunaLayout TipoColuna(unsigned int typeOid);

// SQL string literal ('...' with quotes doubled) and quoted identifier ("..." likewise).
QString LiteralSql(const QString& texto);
QString IdentificadorCitado(const QString& nome);

// The name a column had in the plant's original database: unquoted names came back in upper
// case, so a name folded to lower case here is compared in upper case.
QString NomeColunaOriginal(const QString& nomeColuna);
// Index of the column that CONTEUDO names (compared as above, case-exactly); -1 when none.
int ColunaDoConteudo(const QStringList& nomesColunas, const QString& conteudo);

inline const QString NlsNumerico = QStringLiteral("'NLS_NUMERIC_CHARACTERS='',.'''");

// Appends one field's piece to the select list. nomeColuna is the layout statement's own
// column name (variables only), tipo its kind.
void MontarCampoLayout(QString& tempSql, const CampoLayout& campo, const QString& nomeColuna = {},
                       TipoColunaLayout tipo = TipoColunaLayout::Outro);
// The whole statement around the layout's own SQL; an empty select list gives LINHA.
QString FechaSelectLayout(const QString& tempSql, const QString& sqlLayout);
// The same statement, only to learn the layout statement's column types.
QString SelectTiposLayout(const QString& sqlLayout);

// Record key of a result column: its name up to the first underscore.
QString ChaveRegistro(const QString& nomeColuna);
// Removes leading and trailing blanks and control characters.
QString LimpaLinha(const QString& linha);
// One result row as output lines: consecutive columns of one record key make one line.
QStringList LinhasDaLinhaResultado(const QStringList& nomesColunas, const QVector<QString>& valores);
