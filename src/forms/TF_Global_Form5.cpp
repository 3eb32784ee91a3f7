#include "forms/TF_Global_Form5.h"

TF_Global_Form5::TF_Global_Form5(QWidget* parent) : FormBase5(parent)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    // A placeholder that tells which screen forgot its title.
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
}
