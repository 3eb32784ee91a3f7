#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

// Query texts that screens sort and filter carry marker comments; these rules rewrite such
// texts. They touch nothing but the lines, so tests call them directly.
namespace SqlMarkers {
inline const QString Where = QStringLiteral("/* Clausula WHERE */");
inline const QString OrderBy = QStringLiteral("/* Clausula ORDER BY */");
}

// A column name as a quoted identifier, inner double quotes doubled.
QString AspasIdentificador(const QString& nome);

// Title-click sorting: drops the last ORDER BY marker and what follows it (or, without one,
// adds the WHERE marker), then appends the marker and "ORDER BY" on the field.
QStringList OrdenaPorCampo(QStringList sql, const QString& nomeCampo);

// The search dialog's text around a caller's query, with both markers and an initial order.
QStringList SqlPesquisa(const QString& sqlChamador, const QString& campoOrdem);

enum class OperadorPesquisa { Iniciado, Finalizado, Contendo, Igual, Menor, MenorIgual, Maior, MaiorIgual, Diferente };
enum class CasoPesquisa { Maiusculas, Minusculas, Identico };

// The compared expression and the bound value of a search; the word never enters the text.
struct CondicaoPesquisa {
    QString linhaWhere;  // "WHERE <column> <op> :PALAVRA_PESQUISA"
    QString parametro;   // name of the bound parameter
    QVariant valor;      // what it is bound to
};
CondicaoPesquisa Predicado(const QString& nomeCampo, OperadorPesquisa op, CasoPesquisa caso, const QString& palavra);

// Replaces the search condition: from the last WHERE marker up to the ORDER BY marker.
QStringList AplicaCondicao(QStringList sql, const QString& linhaWhere);
