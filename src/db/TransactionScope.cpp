#include "db/TransactionScope.h"
#include "db/Database.h"
#include "db/DbError.h"

#include <QLoggingCategory>
#include <libpq-fe.h>

Q_DECLARE_LOGGING_CATEGORY(lcDb)

TransactionScope::TransactionScope(Database& db) : m_db(db)
{
    if (!m_db.inTransaction()) {
        m_db.execDirect("BEGIN");
        m_owns = true;
    }
}

TransactionScope::~TransactionScope()
{
    if (!m_owns)
        return;
    try {
        rollback();
    } catch (const std::exception& e) {
        qCWarning(lcDb) << "rollback failed:" << e.what();
    }
}

void TransactionScope::commit()
{
    if (!m_owns)
        return;
    // The transaction died with a lost session: asking for the handle would reset it and a
    // COMMIT on the fresh session would answer success for work that is gone.
    if (m_db.connectionLost()) {
        m_owns = false;
        throw DbError::forKind(DbError::Kind::ConnectionLost, QStringLiteral("08006"),
                               QStringLiteral("session lost before COMMIT; the transaction was discarded"));
    }
    // COMMIT of a failed transaction answers with a rollback, not an error: say so.
    if (PQtransactionStatus(m_db.handle()) == PQTRANS_INERROR) {
        rollback();
        throw DbError(QStringLiteral("A transação falhou e foi desfeita."));
    }
    m_db.execDirect("COMMIT");
    m_owns = false;
}

void TransactionScope::rollback()
{
    if (!m_owns)
        return;
    m_owns = false;
    // A lost session has already discarded the transaction; a reset must not run first.
    if (!m_db.connectionLost() && m_db.inTransaction())
        m_db.execDirect("ROLLBACK");
}
