/*
 * Base of the small modal dialogs. OK and Cancela first move the focus off the current control,
 * then set the modal result to Accepted or Rejected. Enter moves to the next control.
 */
#include "forms/TFilter5.h"
#include "forms/FormTexts.h"
#include "forms/Guard.h"

#include <QApplication>
#include <QToolButton>

TFilter5::TFilter5(QWidget* parent) : FormBase5(parent)
{
    setObjectName(QStringLiteral("Filter5"));
    SpeedButton2 = addToolButton(QStringLiteral("SpeedButton2"), QStyle::SP_DialogOkButton);
    SpeedButton1 = addToolButton(QStringLiteral("SpeedButton1"), QStyle::SP_DialogCancelButton);
    guardedConnect(SpeedButton2, &QToolButton::clicked, this, [this](bool) { SpeedButton2Click(); });
    guardedConnect(SpeedButton1, &QToolButton::clicked, this, [this](bool) { SpeedButton1Click(); });
    TFilter5::retranslateUi();
}

void TFilter5::SpeedButton2Click()
{
    tiraFoco();
    setModalResult(QDialog::Accepted);
}

void TFilter5::SpeedButton1Click()
{
    tiraFoco();
    setModalResult(QDialog::Rejected);
}

bool TFilter5::FormKeyPress(QKeyEvent* e)
{
    // With no focused widget the key is left unhandled.
    if (!QApplication::focusWidget())
        return false;
    try {
        // With false, a memo gives up Enter too, unlike on the ordinary screens.
        return enterComoTab(e, false);
    } catch (...) {
        return false; // a control that refuses to give up the focus keeps it
    }
}

void TFilter5::retranslateUi()
{
    FormBase5::retranslateUi();
    SpeedButton2->setText(ft(FT_NOOP("&OK")));
    SpeedButton1->setText(ft(FT_NOOP("&Cancela")));
}
