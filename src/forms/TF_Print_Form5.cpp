/*
 * Base screen for reports. The constructor builds the tool bar and sends Visualiza and Imprime
 * through cliqueProtegido, which calls whatever handler a derived screen stored in
 * EventoVisualizaFilho or EventoImprimeFilho. Both buttons share the BotaoClicado flag, so while
 * either handler runs, a click on either one is dropped. The export helpers are called by derived
 * screens and by TF_RelatorioExportar, which keeps its own TF_Print_Form5 to reach exportar_pdf
 * and exportar_excel2.
 */
#include "forms/TF_Print_Form5.h"
#include "db/Query.h"
#include "forms/FormTexts.h"
#include "forms/Guard.h"
#include "forms/MessageService.h"
#include "forms/TF_Preview.h"
#include "forms/TF_RelatorioExportar.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QToolButton>
#include <QUrl>

TF_Print_Form5::TF_Print_Form5(QWidget* parent) : TF_Global_Form5(parent)
{
    QCoreApplication::processEvents();
    setObjectName(QStringLiteral("F_Print_Form5"));
    B_Visualiza = addToolButton(QStringLiteral("B_Visualiza"), QStyle::SP_FileDialogContentsView);
    B_Imprime = addToolButton(QStringLiteral("B_Imprime"), QStyle::SP_DriveFDIcon);
    B_Exportar = addToolButton(QStringLiteral("B_Exportar"), QStyle::SP_DialogSaveButton);
    B_Envia = addToolButton(QStringLiteral("B_Envia"), QStyle::SP_ArrowForward);
    B_Sair = addToolButton(QStringLiteral("B_Sair"), QStyle::SP_DialogCloseButton);
    // Exportar and Envia are created hidden but still get their texts in retranslateUi, so a
    // derived screen only has to show them.
    B_Exportar->setVisible(false);
    B_Envia->setVisible(false);

    guardedConnect(B_Visualiza, &QToolButton::clicked, this,
                   [this](bool) { cliqueProtegido(EventoVisualizaFilho, B_Visualiza); });
    guardedConnect(B_Imprime, &QToolButton::clicked, this,
                   [this](bool) { cliqueProtegido(EventoImprimeFilho, B_Imprime); });
    guardedConnect(B_Sair, &QToolButton::clicked, this, [this](bool) { B_SairClick(); });
    BotaoClicado = false;
    TF_Print_Form5::retranslateUi();
}

void TF_Print_Form5::cliqueProtegido(const EventoClique& evento, QObject* sender)
{
    // tiraFoco runs before the guard test, so even a dropped click moves the focus off the current
    // control.
    tiraFoco();
    // The preview's own loop lets a second click through while the first is still running.
    if (BotaoClicado)
        return;
    BotaoClicado = true;
    // Limpa clears the flag when the function leaves, whether the handler returns or throws, so
    // one failing handler cannot lock both buttons for good.
    struct Limpa {
        bool& f;
        ~Limpa() { f = false; }
    } limpa{BotaoClicado};
    // An empty handler is allowed; the click then only moves the focus.
    if (evento)
        evento(sender);
}

void TF_Print_Form5::B_SairClick() { close(); }

bool TF_Print_Form5::FormKeyPress(QKeyEvent* e) { return enterComoTab(e, true); }

void TF_Print_Form5::Preview(const GeradorRelatorio& relatorio)
{
    // The preview is a child of this screen and is destroyed as soon as the modal Execute returns.
    auto preview = std::make_unique<TF_Preview>(this);
    preview->Execute(relatorio);
}

void TF_Print_Form5::exportar_pdf(const GeradorRelatorio& ppRelatorio, const QString& caminho)
{
    // An existing file is overwritten only on an explicit Yes; No is the default answer.
    if (QFile::exists(caminho)
        && MessageService::instance().show(MessageService::Kind::Warning, {},
                                           ft(FT_NOOP("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?")),
                                           MessageService::Buttons::YesNo, MessageService::Answer::No)
               != MessageService::Answer::Yes)
        return;
    // The generator builds a fresh document, which is paginated before the PDF is written.
    Rel::Documento doc = ppRelatorio();
    doc.paginar();
    doc.gravaPdf(caminho);
    Msg::information(ft(FT_NOOP("Relatório exportado com sucesso")));
}

void TF_Print_Form5::exportar_excel2(Query& Q_Registro, const QString& caminho, const QHash<QString, QString>& titulos)
{
    try {
        // If writing the sheet throws, the question and the viewer never appear, and any
        // std::exception in this block ends in the same message.
        GravaPlanilha(Q_Registro, caminho, titulos);
        const auto resposta = MessageService::instance().show(
            MessageService::Kind::Confirmation, ft(FT_NOOP(".:: Processo Concluído ::.")),
            ft(FT_NOOP("Exportação concluída! \r\nDeseja visualizar a planilha?")), MessageService::Buttons::YesNo);
        if (resposta != MessageService::Answer::Yes)
            return;
        // The desktop's own spreadsheet program; the path goes as a file address, never
        // through a shell.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(caminho)))
            Msg::advertencia(ft(FT_NOOP("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\n"
                                        "Verifique se algum destes softwares estão instalado!")));
    } catch (const std::exception&) {
        Msg::information(ft(FT_NOOP("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.")));
    }
}

void TF_Print_Form5::exportar_relatorio(Query* Q_Registro, const GeradorRelatorio& ppRelatorio, int NumeroTotalColunas)
{
    // The dialog gets the query pointer, the generator and the column count before it runs, and it
    // is destroyed when the modal run ends.
    auto dialogo = std::make_unique<TF_RelatorioExportar>(this);
    dialogo->Q_Registro = Q_Registro;
    dialogo->ppRelatorio = ppRelatorio;
    dialogo->NumeroTotalColunas = NumeroTotalColunas;
    ModalRunner::exec(dialogo.get());
}

void TF_Print_Form5::retranslateUi()
{
    TF_Global_Form5::retranslateUi();
    setWindowTitle(ft(FT_NOOP("Relatorio")));
    B_Visualiza->setText(ft(FT_NOOP("&Visualiza")));
    B_Visualiza->setToolTip(ft(FT_NOOP("Exibir o relatório em vídeo")));
    B_Imprime->setText(ft(FT_NOOP("&Imprime")));
    B_Imprime->setToolTip(ft(FT_NOOP("Imprimir o relatório")));
    B_Exportar->setText(ft(FT_NOOP("E&xportar")));
    B_Exportar->setToolTip(ft(FT_NOOP("Exportar")));
    B_Envia->setText(ft(FT_NOOP("&Envia")));
    B_Envia->setToolTip(ft(FT_NOOP("Enviar E-mail")));
    B_Sair->setText(ft(FT_NOOP("&Sair")));
    B_Sair->setToolTip(ft(FT_NOOP("Fechar a janela")));
}
