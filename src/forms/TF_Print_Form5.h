#pragma once
#include "forms/RelatorioImpressao.h"
#include "forms/TF_Global_Form5.h"

#include <QHash>
#include <functional>

class Query;
class QToolButton;

// Base of the report screens: Visualiza, Imprime, the hidden Exportar and Envia, and Sair.
// A derived screen puts its own click handlers into EventoVisualizaFilho/EventoImprimeFilho;
// the base runs them behind a guard so that a second click while the first runs does nothing.
class TF_Print_Form5 : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_Print_Form5(QWidget* parent = nullptr);

    QToolButton* B_Visualiza = nullptr;
    QToolButton* B_Imprime = nullptr;
    QToolButton* B_Exportar = nullptr;
    QToolButton* B_Envia = nullptr;
    QToolButton* B_Sair = nullptr;

    // The derived screen's handlers; the argument is the button that was clicked.
    using EventoClique = std::function<void(QObject* sender)>;
    EventoClique EventoVisualizaFilho;
    EventoClique EventoImprimeFilho;
    bool BotaoClicado = false;

    // The report in the preview window, modally.
    void Preview(const GeradorRelatorio& relatorio);

    void exportar_pdf(const GeradorRelatorio& ppRelatorio, const QString& caminho);
    void exportar_excel2(Query& Q_Registro, const QString& caminho, const QHash<QString, QString>& titulos = {});
    void exportar_relatorio(Query* Q_Registro, const GeradorRelatorio& ppRelatorio, int NumeroTotalColunas);

protected:
    virtual void B_SairClick();
    bool FormKeyPress(QKeyEvent* e) override;
    void retranslateUi() override;

private:
    void cliqueProtegido(const EventoClique& evento, QObject* sender);
};
