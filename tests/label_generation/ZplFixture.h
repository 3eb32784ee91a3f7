#pragma once
// ZPL layouts, a station's scale parameters and a port to print to, for the label tests.
#include "LayoutFixture.h"
#include "PtyPair.h"

#include <QByteArray>
#include <QElapsedTimer>

// The terminal name the tests run as (NomeTerminal reads ClientName).
inline const QByteArray EstacaoTeste = "ESTACAO_TESTE";

inline QByteArray nulo(const QString& s) { return s.isNull() ? QByteArray("null") : literal(s); }

inline void criaLayoutZpl(const TestDatabase& tdb, qint64 id, const QString& sql, const QString& zpl203,
                          const QString& zpl300 = {}, const QString& zpl600 = {})
{
    tdb.exec("insert into korva_ven.layout_exp (id_layout_exp, descricao, ativo, sql, novo_layout, layout_etiqueta, "
             "layout_etiqueta_300dpi, layout_etiqueta_600dpi) values (" + QByteArray::number(id) + ", 'ZPL "
             + QByteArray::number(id) + "', 1, " + nulo(sql) + ", 1, " + nulo(zpl203) + ", " + nulo(zpl300) + ", "
             + nulo(zpl600) + ")");
}

// Everything the pseudo-terminal's slave side received until nothing more arrives.
inline QByteArray leTudo(PtyPair& pty)
{
    QByteArray tudo;
    for (;;) {
        const QByteArray parte = pty.read(300);
        if (parte.isEmpty())
            return tudo;
        tudo += parte;
    }
}
