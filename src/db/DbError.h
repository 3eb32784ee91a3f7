#pragma once
#include <QString>
#include <stdexcept>

// A failure reported by the database server or by libpq. what() and message() carry the
// server's own primary message text, which the error dialog hands to the server's
// message routine.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, const QString& sqlState = {}, const QString& detail = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_sqlState(sqlState), m_detail(detail) {}
    QString message() const { return m_message; }
    QString sqlState() const { return m_sqlState; }
    QString detail() const { return m_detail; }

    // Failures the operator is told about in fixed words, the server's own text kept in
    // detail(): a row held by another terminal (55P03), a statement the server gave up on or
    // did not answer in time (57014, connection timeout), a lost session (class 08, 57P01..03).
    enum class Kind { Other, Locked, NoAnswer, ConnectionLost };
    Kind kind() const { return kindOf(m_sqlState); }
    static Kind kindOf(const QString& sqlState);
    static QString operatorText(Kind kind);
    // The error for a known kind: the operator's text, the state, the original text as detail.
    static DbError forKind(Kind kind, const QString& sqlState, const QString& original);

private:
    QString m_message;
    QString m_sqlState;
    QString m_detail;
};

inline DbError::Kind DbError::kindOf(const QString& sqlState)
{
    if (sqlState == QLatin1String("55P03"))
        return Kind::Locked;
    if (sqlState == QLatin1String("57014"))
        return Kind::NoAnswer;
    if (sqlState.startsWith(QLatin1String("08")) || sqlState == QLatin1String("57P01")
        || sqlState == QLatin1String("57P02") || sqlState == QLatin1String("57P03"))
        return Kind::ConnectionLost;
    return Kind::Other;
}

inline QString DbError::operatorText(Kind kind)
{
    switch (kind) {
    case Kind::Locked:
        return QStringLiteral("Registro em uso por outro terminal. Aguarde e tente novamente.");
    case Kind::NoAnswer:
        return QStringLiteral("Servidor não respondeu. Aguarde e tente novamente.");
    case Kind::ConnectionLost:
        return QStringLiteral("Conexão com o servidor perdida. A próxima ação tentará reconectar.");
    case Kind::Other:
        break;
    }
    return {};
}

inline DbError DbError::forKind(Kind kind, const QString& sqlState, const QString& original)
{
    return DbError(operatorText(kind), sqlState, original);
}

// An expected refusal or rule violation raised by the module's own code (Delphi's
// "raise Exception.Create(...)"). The text goes to the operator as it stands.
class ModuleError : public std::runtime_error {
public:
    explicit ModuleError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};
