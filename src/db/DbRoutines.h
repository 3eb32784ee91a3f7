#pragma once
#include <QDateTime>
#include <QImage>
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
QVariant ValorConfig(const QString& coluna);
QVariant BuscaValor(const QString& tabela, const QString& coluna, const QString& expressaoChave,
                    const QVariant& valorChave, const QString& condicaoExtra = {});
double ProximoSequencial(const QString& nomeSequencia);
void LimpaClausulaIn(int chave);
void InsereClausulaIn(int chave, const QVariant& valor);
void RegistraUsoLayout(const QString& nomeConexao, double idLayoutExp);

bool RegistroAlterado(const Query* q);
void SubstituiNoSQL(Query& q, const QString& marcador, const QString& substituto);

// The statement text BuscaValor runs, exposed for tests of its shape.
QString BuscaValorSql(const QString& tabela, const QString& coluna, const QString& expressaoChave,
                      const QString& condicaoExtra);
