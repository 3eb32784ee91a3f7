#pragma once
// Simulated stations weighing at once on shared orders and shared labels: each station is a
// thread with its own named connection and the confirmation core without widgets. The test
// suite runs a short load, the benchmark the long one; both judge the database the same way.
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

typedef struct pg_conn PGconn;
struct DadosConfirmacao;

namespace Carga {

// The plant the stations weigh in: one line, three started orders, products plain, quartered
// automatically and composite, and a pool of labels (boxes, boxes of two pieces, carcass
// quarters, another producer's composite boxes): `etiquetas` labels, enough for a load of as
// many confirmations.
QByteArray plantaSql(int etiquetas);

struct Configuracao {
    int estacoes = 4;
    int pesagensPorEstacao = 50; // confirmations per station; a label refused at reading is not one
    quint32 semente = 1612;
    int chanceDisputa = 30;      // % of reads that take the label another station has just read
};

// One confirmation as a station saw it.
struct Confirmada {
    int estacao = 0;
    QString etiqueta;
    bool gravou = false;
    QString recusa; // the refusal's or error's text when nothing was written
    bool erro = false;
    QVector<qint64> pesagens; // ids of the pieces written
    QVector<int> numeros;
    QVector<qint64> caixas;   // box of each piece
    QVector<double> pesos;
    double milissegundos = 0;
};

struct Resultado {
    QVector<Confirmada> confirmacoes;
    int lidasJaPesadas = 0; // reads refused by the label check before any confirmation
    double segundos = 0;    // wall time of the whole load
    int pecas() const;
    double maisLenta() const; // ms
};

// A station's values for label k of the plant (k modulo 10: 7 a box of two pieces, 8 a carcass
// quarter quartered automatically, 9 a composite box, else a box) on the given order.
DadosConfirmacao dadosDe(int k, qint64 ordem);
QString etiquetaDe(int k);

// Runs the load; conecta opens one new session of the plant's database per call.
Resultado executar(const Configuracao& c, const std::function<PGconn*()>& conecta);

// What the database must show after the load; each entry is one broken promise.
QStringList conferir(PGconn* banco, const Resultado& r);
// The part that holds whatever wrote the rows: numbers unique per order, the plant's boxes
// consumed exactly when weighed, live quarterings whole, quarters marked read exactly when
// weighed, composite boxes and their ledger exit in step, no ledger row of a vanished weighing.
QStringList conferirBanco(PGconn* banco);

} // namespace Carga
