#pragma once
#include <QLoggingCategory>

// Port and scale diagnostics (open failures the operator never sees, socket errors).
Q_DECLARE_LOGGING_CATEGORY(lcDevices)
