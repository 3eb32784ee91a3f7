#pragma once
#include "forms/FormBase5.h"

// Common ancestor of the ordinary screens: fixed border, centred, a title of its own.
class TF_Global_Form5 : public FormBase5 {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);
};
