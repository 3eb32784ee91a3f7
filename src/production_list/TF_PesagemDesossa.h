#pragma once
#include <QWidget>

// The production entry list, the module's first screen.
class TF_PesagemDesossa : public QWidget {
    Q_OBJECT
public:
    explicit TF_PesagemDesossa(QWidget* parent = nullptr);
};
