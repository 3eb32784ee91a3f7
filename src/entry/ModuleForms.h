#pragma once
class QWidget;

// The framework's module-wide dialogs, created and freed with the module.
QWidget* createPesquisaGlobal();
QWidget* createPesquisaGlobal2();
QWidget* createPesquisaGlobal5();
QWidget* createPesquisaGlobal5Report();
QWidget* createErro();
// Makes the error dialog the handler of every exception escaping an event handler.
void installErrorHandler();
// Qt resources and translations embedded in the static libraries.
void initModuleResources();
