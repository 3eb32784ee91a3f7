#pragma once
#include <QDateTime>
#include <QPointer>
#include <functional>

class QWidget;
class TDataModule_Library;

// The module-wide objects, created at load (or at the first entry call when the host has no
// QApplication yet) and freed by LibExit in the same order.
namespace Module {
struct Objects {
    QPointer<QWidget> F_PesquisaGlobal;
    QPointer<QWidget> F_PesquisaGlobal2;
    QPointer<QWidget> F_PesquisaGlobal5;
    QPointer<QWidget> F_PesquisaGlobal5Report;
    QPointer<QWidget> F_Erro;
    TDataModule_Library* DataModule_Library = nullptr;
    QPointer<QWidget> F_PesagemDesossa;
};

Objects& objects();
bool created();
void ensureApplication(); // creates a QApplication of the module's own when the host has none
void create();
void release();

void dbSync(void* handle);
void exPesagemDesossa(bool modal);

// True when the clocks differ by no more than three hours (exactly three passes).
bool relogiosCompativeis(const QDateTime& servidor, const QDateTime& local);

// Clocks used by the modal check; tests replace them.
extern std::function<QDateTime()> relogioServidor;
extern std::function<QDateTime()> relogioLocal;
}
