#pragma once
// Why a port cannot be opened, told to the operator with what to do about it: the port, the
// device path, the user and, for a refusal, the group that gives access and the command.
#include <QString>

enum class FalhaPorta { Nenhuma, SemPermissao, Inexistente, Ocupada, Outra };

struct DiagnosticoPorta {
    FalhaPorta falha = FalhaPorta::Nenhuma;
    QString porta;   // as configured ("COM3", "LPT1")
    QString caminho; // the device or file path it leads to
    QString usuario; // the system user running the module
    QString grupo;   // the group whose members may open the device
    QString motivo;  // the system's own words
};

// The kind of failure of an open() error number.
FalhaPorta ClassificaErroAbertura(int erro);
// The group to join: the device's own when it lets its group read and write (and is not
// root's), else the usual one for the kind of port (dialout for serial, lp for printers).
QString GrupoDeAcesso(const QString& grupoDoDispositivo, bool grupoLeEEscreve, const QString& grupoHabitual);
// The operator's text, in the module's active language; empty when nothing failed.
QString TextoDiagnosticoPorta(const DiagnosticoPorta& d);

inline const QString GrupoSerial = QStringLiteral("dialout");
inline const QString GrupoImpressora = QStringLiteral("lp");

// Opens the path as the module would (read and write, no controlling terminal) and tells
// what failed, with the running user and the device's group filled in.
DiagnosticoPorta DiagnosticaCaminho(const QString& porta, const QString& caminho, const QString& grupoHabitual);
// The same for a configured serial port name, through the installation's port mapping.
DiagnosticoPorta DiagnosticaPortaSerial(const QString& porta);
// The system user name of this process.
QString UsuarioDoSistema();
