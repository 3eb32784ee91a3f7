/*
 * This is the category the device code logs its port and scale diagnostics to.
 */
#include "devices/DevicesLog.h"

Q_LOGGING_CATEGORY(lcDevices, "pesagem.devices")
