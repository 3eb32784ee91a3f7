#pragma once
#include <QString>

// Folder of the terminal's serial-port settings ("PORT.INI"): the user's own configuration
// folder. The temporary folder is shared by every user of a terminal server, where a second
// user could neither write the file nor be kept from reading another's.
QString PastaConfiguracaoPorta();
