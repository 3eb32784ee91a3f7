/*
 * Factory functions that build the module's dialogs with new and return the bare widget pointer,
 * plus the hooks that install the error dialog as handler and set up the module's resources and
 * language dispatch.
 */
#include "entry/ModuleForms.h"
#include "forms/FormsResources.h"
#include "forms/LanguageDispatcher.h"
#include "forms/TF_Erro.h"
#include "forms/TF_PesquisaGlobal5.h"

QWidget* createPesquisaGlobal() { return new TF_PesquisaGlobal; }
QWidget* createPesquisaGlobal2() { return new TF_PesquisaGlobal2; }
QWidget* createPesquisaGlobal5() { return new TF_PesquisaGlobal5; }
QWidget* createPesquisaGlobal5Report() { return new TF_PesquisaGlobal5Report; }
QWidget* createErro() { return new TF_Erro; }

void installErrorHandler() { installErrorDialogAsGuardHandler(); }

void initModuleResources()
{
    initFormsResources();
    LanguageDispatcher::install();
}
