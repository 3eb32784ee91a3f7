#pragma once

class Database;

// A unit of work on a connection that commits or rolls back only what it began.
//
//   TransactionScope t(db);   // BEGIN only when no transaction is open on db
//   ... statements ...
//   t.commit();               // COMMIT only when this scope began the transaction
//
// Leaving the scope without commit() (an exception, an early return) rolls back the
// transaction it began; a transaction the caller had already opened is left to the caller,
// untouched either way. Not copyable; one scope per unit of work.
class TransactionScope {
public:
    explicit TransactionScope(Database& db);
    ~TransactionScope();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;

    void commit();   // throws DbError when the server refuses; the scope then rolls back
    void rollback(); // gives up early what this scope began
    bool owns() const { return m_owns; } // this scope began the transaction

private:
    Database& m_db;
    bool m_owns = false;
};
