#include "entry/ModuleForms.h"
#include "forms/Guard.h"
#include "forms/MessageService.h"

#include <QDialog>

namespace {
QWidget* dialog(const char* name)
{
    auto* d = new QDialog;
    d->setObjectName(QString::fromLatin1(name));
    return d;
}
}

QWidget* createPesquisaGlobal() { return dialog("F_PesquisaGlobal"); }
QWidget* createPesquisaGlobal2() { return dialog("F_PesquisaGlobal2"); }
QWidget* createPesquisaGlobal5() { return dialog("F_PesquisaGlobal5"); }
QWidget* createPesquisaGlobal5Report() { return dialog("F_PesquisaGlobal5Report"); }
QWidget* createErro() { return dialog("F_Erro"); }

void installErrorHandler()
{
    Guard::setHandler([](std::exception_ptr e) { Msg::error(Guard::describe(e)); });
}

void initModuleResources() {}
