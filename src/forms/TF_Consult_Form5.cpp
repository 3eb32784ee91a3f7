/*
 * Adds the query screen's toolbar on top of TF_Single_Form5: Localizar, Detalhes, Imprime and a
 * hidden Gráfico. Only Localizar is wired here; it calls tiraFoco and is virtual so derived
 * screens can extend it. Grids hooked through ligaCliqueTitulo reopen their query ordered by the
 * clicked title.
 */
#include "forms/TF_Consult_Form5.h"
#include "db/Query.h"
#include "forms/FormTexts.h"
#include "forms/Guard.h"
#include "forms/QueryGrid.h"

#include <QPrintDialog>
#include <QToolButton>

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    B_Localiza = addToolButton(QStringLiteral("B_Localiza"), QStyle::SP_FileDialogContentsView);
    b_detalhe = addToolButton(QStringLiteral("b_detalhe"), QStyle::SP_FileDialogDetailedView);
    b_imprime = addToolButton(QStringLiteral("b_imprime"), QStyle::SP_DriveFDIcon);
    b_grafico = addToolButton(QStringLiteral("b_grafico"), QStyle::SP_FileDialogInfoView);
    // Gráfico stays hidden until a derived screen shows it.
    b_grafico->setVisible(false);
    guardedConnect(B_Localiza, &QToolButton::clicked, this, [this](bool) { B_LocalizaClick(); });

    // A virtual call made from a constructor resolves to this class anyway; the qualification
    // makes it plain that a derived override does not run here.
    TF_Consult_Form5::retranslateUi();
}

QPrintDialog* TF_Consult_Form5::PrintDialog1()
{
    // The dialog is built on first request with the screen as parent, so Qt deletes it together
    // with the screen.
    if (!m_printDialog)
        m_printDialog = new QPrintDialog(this);
    return m_printDialog;
}

void TF_Consult_Form5::B_LocalizaClick() { tiraFoco(); }

void TF_Consult_Form5::CliqueTitulo(QueryGrid* grid, int column)
{
    ReabreOrdenado(grid, column);
}

void TF_Consult_Form5::ligaCliqueTitulo(QueryGrid* grid)
{
    // The lambda captures grid, so each grid's title clicks reopen that grid's own query.
    guardedConnect(grid, &QueryGrid::titleClicked, this, [this, grid](int column) { CliqueTitulo(grid, column); });
}

void TF_Consult_Form5::retranslateUi()
{
    TF_Single_Form5::retranslateUi();
    B_Sair->setToolTip(ft(FT_NOOP("Fechar a janela")));
    B_Localiza->setText(ft(FT_NOOP("&Localizar")));
    B_Localiza->setToolTip(ft(FT_NOOP("Localiza um registro")));
    b_detalhe->setText(ft(FT_NOOP("&Detalhes")));
    b_detalhe->setToolTip(ft(FT_NOOP("Exibir detalhes do item selecionado")));
    b_imprime->setText(ft(FT_NOOP("&Imprime")));
    b_imprime->setToolTip(ft(FT_NOOP("Imprimir os dados da consulta")));
    b_grafico->setText(ft(FT_NOOP("&Gráfico")));
    b_grafico->setToolTip(ft(FT_NOOP("Exibir o gráfico da consulta")));
}
