/*
 * Inserts export layouts for the tests by building SQL text and running it through
 * TestDatabase::exec. The layout row goes in first, then one row per RegistroTeste and one per
 * CampoTeste, in list order. A field names its record by that record's ordem, which criaLayout
 * turns into the record's id; each field's own ordem is its position in the list. Strings go
 * through literal; a null formato or a negative tamanho becomes SQL null.
 */
#pragma once
// Layout rows for the export tests: one call per layout, record and field.
#include "TestDatabase.h"

#include <QList>
#include <QString>

struct CampoTeste {
    int registro; // ORDEM of its record
    const char* tipo;
    const char* formato;
    int tamanho; // < 0: Null
    QString conteudo;
};

struct RegistroTeste {
    int ordem;
    int fixo;
};

// Doubles each single quote and wraps the text in quotes: d'água becomes 'd''água'.
inline QByteArray literal(const QString& s)
{
    QString q = s;
    q.replace(u'\'', QStringLiteral("''"));
    return "'" + q.toUtf8() + "'";
}

// Creates layout id with its records and fields (record ids id*100+ordem, field ids id*1000+n).
inline void criaLayout(const TestDatabase& tdb, qint64 id, const QString& sql, int ativo,
                       const QList<RegistroTeste>& registros, const QList<CampoTeste>& campos)
{
    const QByteArray i = QByteArray::number(id);
    tdb.exec("insert into korva_ven.layout_exp (id_layout_exp, descricao, ativo, sql) values (" + i
             + ", 'Layout " + i + "', " + QByteArray::number(ativo) + ", " + literal(sql) + ")");
    for (const RegistroTeste& r : registros)
        tdb.exec("insert into korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) values ("
                 + QByteArray::number(id * 100 + r.ordem) + ", " + i + ", " + QByteArray::number(r.ordem) + ", "
                 + QByteArray::number(r.fixo) + ")");
    // n counts fields across the whole layout rather than per record. In layout 7, the third field
    // listed gets ordem 3 and id 7003 even when it starts a new record.
    int n = 0;
    for (const CampoTeste& c : campos) {
        ++n;
        tdb.exec("insert into korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, "
                 "formato, tamanho, conteudo, nome) values ("
                 + QByteArray::number(id * 1000 + n) + ", " + QByteArray::number(id * 100 + c.registro) + ", "
                 + QByteArray::number(n) + ", '" + c.tipo + "', " + (c.formato ? literal(QString::fromUtf8(c.formato)) : "null")
                 + ", " + (c.tamanho < 0 ? QByteArray("null") : QByteArray::number(c.tamanho)) + ", "
                 + literal(c.conteudo) + ", 'campo')");
    }
}
