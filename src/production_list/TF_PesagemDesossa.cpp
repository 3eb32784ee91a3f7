#include "production_list/TF_PesagemDesossa.h"

#include <QLabel>
#include <QVBoxLayout>

TF_PesagemDesossa::TF_PesagemDesossa(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("F_PesagemDesossa"));
    setWindowTitle(QStringLiteral("Pesagem Desossa"));
    resize(1024, 700);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Pesagem Desossa"), this));
}
