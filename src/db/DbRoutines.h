#pragma once
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>

class Query;

// Small reads and writes every screen shares. Each runs one statement on a query of its own
// on "Data_Base" (RegistraUsoLayout: on the caller's named connection).
QDateTime DataHoraServidor();
QString UsuarioBanco();
QVariant EmpresaAtual();
QString NomeEmpresa(double codigoEmpresa);
QImage LogotipoEmpresa(); // null image when there is none or it cannot be read
// Names that enter a statement's text are checked and quoted, never pasted: a plain SQL
// identifier (optionally "schema.table"), folded to lower case as the server folds it. Anything
// else throws ModuleError. Values are always bound.
QString IdentificadorSql(const QString& nome);

QVariant ValorConfig(const QString& coluna);

// An extra condition of BuscaValor: column, comparison (=, <>, <, <=, >, >=) and a bound value.
struct CondicaoBusca {
    QString coluna;
    QString operador;
    QVariant valor;
};
// The key expression is a column or upper/lower/trim of one.
QVariant BuscaValor(const QString& tabela, const QString& coluna, const QString& expressaoChave,
                    const QVariant& valorChave, const QList<CondicaoBusca>& condicoesExtras = {});
double ProximoSequencial(const QString& nomeSequencia);
void LimpaClausulaIn(int chave);
void InsereClausulaIn(int chave, const QVariant& valor);
void RegistraUsoLayout(const QString& nomeConexao, double idLayoutExp);
class Database;
// The lock and statement timeouts of the installation, set on the given session.
void AplicaLimitesSessao(Database& db);

bool RegistroAlterado(const Query* q);
// The marker is a comment ("/* ... */"); the replacement is program text that can carry no
// value: no quotes, dollar quotes, comments or statement ends (values go in as parameters).
void SubstituiNoSQL(Query& q, const QString& marcador, const QString& substituto);

// The statement text BuscaValor runs, exposed for tests of its shape.
QString BuscaValorSql(const QString& tabela, const QString& coluna, const QString& expressaoChave,
                      const QList<CondicaoBusca>& condicoesExtras = {});
