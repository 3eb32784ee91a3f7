// Port diagnostics: the rule that tells a refused port from a missing or busy one, its texts in
// the three languages, and the real thing: a pseudo-terminal the user may not open (as root,
// the open runs in a child dropped to "nobody", since root is never refused).
#include "PtyPair.h"
#include "ScriptedMessages.h"
#include "devices/DiagnosticoPorta.h"
#include "devices/PortNameMap.h"
#include "devices/PortRoutines.h"
#include "devices/SerialLink.h"
#include "forms/LanguageDispatcher.h"
#include "forms/MessageService.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// When this variable is set, main runs the child path instead of the tests; its value is the port
// name the child opens.
const char* const VarFilho = "TST_DIAGNOSTICO_ABRE";

// The child's message service: each text on standard output, for the parent to read.
class MensagensNaSaida : public MessageService {
public:
    // Each text is followed by a line holding "@@", on which the parent splits to take the first
    // message; answering Ok means the child never waits on anyone.
    Answer show(Kind, const QString&, const QString& text, Buttons, Answer) override
    {
        QTextStream(stdout) << text << "\n@@\n";
        return Answer::Ok;
    }
    // The big variant goes to the same output, so the parent reads it the same way.
    Answer showBig(const QString& text, int, Buttons) override { return show(Kind::Warning, {}, text, Buttons::Ok, Answer::Ok); }
    // Nobody can type in the child, so every input request is declined.
    bool input(const QString&, const QString&, QString&) override { return false; }
};

// Callers differ only in the port; the line is fixed at 9600 bits per second, 8 data bits and 1
// stop bit.
TParametrizacaoPeriferico balancaEm(const QString& porta)
{
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.PortaComunicacao = porta;
    p.BitsSegundos = 9600;
    p.BitsDados = 8;
    p.BitsParada = 1;
    return p;
}

// The child: opens the scale's port as the station does and leaves the operator's text.
int abreComoFilho()
{
    MessageService::install(std::make_unique<MensagensNaSaida>());
    SerialLink porta;
    const bool aberta = AbrePortaBalanca(porta, balancaEm(qEnvironmentVariable(VarFilho)));
    // Exit 3 marks a port that opened although it should have been refused; 0 means the refusal
    // happened and its text is on standard output.
    return aberta ? 3 : 0;
}

// Fixed values the text checks look for; motivo is the system's wording, which the row for
// FalhaPorta::Outra expects in the text.
DiagnosticoPorta exemplo(FalhaPorta f)
{
    DiagnosticoPorta d;
    d.falha = f;
    d.porta = QStringLiteral("COM3");
    d.caminho = QStringLiteral("/dev/ttyUSB0");
    d.usuario = QStringLiteral("joao");
    d.grupo = QStringLiteral("dialout");
    d.motivo = QStringLiteral("Input/output error");
    return d;
}
}

class TstDiagnostico : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString mapeia(const QString& porta, const QString& caminho)
    {
        // Removed first so keys from an earlier call do not linger in the new map.
        const QString ini = m_dir.filePath(QStringLiteral("portas.ini"));
        QFile::remove(ini);
        QSettings s(ini, QSettings::IniFormat);
        // Port names missing from the map resolve under a "nodev" folder the test never creates.
        s.setValue(QStringLiteral("Portas/ComPrefix"), m_dir.filePath(QStringLiteral("nodev/ttyS")));
        s.setValue(QStringLiteral("Portas/") + porta, caminho);
        s.sync();
        // Readable by everyone so the child can load it even as "nobody"; the environment variable
        // points the port map at this file.
        QFile::setPermissions(ini, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        qputenv(PortNameMap::SettingsEnv, QFile::encodeName(ini));
        return ini;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The child, whoever it runs as, reads the port map and writes its settings here.
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        // 01777 lets any user create files here while only a file's owner may remove it;
        // XDG_CONFIG_HOME sends the settings of parent and child alike to this folder.
        const QString config = m_dir.filePath(QStringLiteral("config"));
        QVERIFY(QDir().mkpath(config));
        ::chmod(QFile::encodeName(config).constData(), 01777);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    }
    // Leaves language 1 active at the end, whatever a test switched to.
    void cleanupTestCase() { LanguageDispatcher::setActiveLanguage(1); }

    // Each errno value falls into one class: 0 is a successful open, and an errno not listed, EIO
    // here, falls to Outra.
    void classificacao_data()
    {
        QTest::addColumn<int>("erro");
        QTest::addColumn<int>("falha");
        QTest::newRow("opened") << 0 << int(FalhaPorta::Nenhuma);
        QTest::newRow("EACCES is a refusal") << EACCES << int(FalhaPorta::SemPermissao);
        QTest::newRow("EPERM too") << EPERM << int(FalhaPorta::SemPermissao);
        QTest::newRow("ENOENT: no such device") << ENOENT << int(FalhaPorta::Inexistente);
        QTest::newRow("ENODEV: unplugged") << ENODEV << int(FalhaPorta::Inexistente);
        QTest::newRow("ENXIO: no device behind the node") << ENXIO << int(FalhaPorta::Inexistente);
        QTest::newRow("EBUSY: another program") << EBUSY << int(FalhaPorta::Ocupada);
        QTest::newRow("EIO: anything else") << EIO << int(FalhaPorta::Outra);
    }
    void classificacao()
    {
        QFETCH(int, erro);
        QTEST(int(ClassificaErroAbertura(erro)), "falha");
    }

    void grupo_data()
    {
        QTest::addColumn<QString>("grupoDoDispositivo");
        QTest::addColumn<bool>("leEEscreve");
        QTest::addColumn<QString>("habitual");
        QTest::addColumn<QString>("grupo");
        // The device's own group is advised only when it may read and write and is not root's;
        // otherwise, and when the group is unknown, the usual group is the answer.
        QTest::newRow("a serial device of dialout") << "dialout" << true << "dialout" << "dialout";
        QTest::newRow("an adapter of its own group") << "uucp" << true << "dialout" << "uucp";
        QTest::newRow("a group that may not write is no way in") << "tty" << false << "dialout" << "dialout";
        QTest::newRow("root's group is never the advice") << "root" << true << "dialout" << "dialout";
        QTest::newRow("a printer device") << "lp" << true << "lp" << "lp";
        QTest::newRow("unknown group") << "" << true << "lp" << "lp";
    }
    void grupo()
    {
        QFETCH(QString, grupoDoDispositivo);
        QFETCH(bool, leEEscreve);
        QFETCH(QString, habitual);
        QTEST(GrupoDeAcesso(grupoDoDispositivo, leEEscreve, habitual), "grupo");
    }

    void textos_data()
    {
        QTest::addColumn<int>("idioma");
        QTest::addColumn<int>("falha");
        QTest::addColumn<QStringList>("trechos");
        const QStringList fixos{QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB0")};
        const QStringList correcao{QStringLiteral("joao"), QStringLiteral("sudo usermod -aG dialout joao")};
        // Languages 1, 2 and 3 are Portuguese, Spanish and English in these rows; a refusal must
        // also name the user and the usermod command for the dialout group.
        QTest::newRow("pt refused") << 1 << int(FalhaPorta::SemPermissao)
                                    << fixos + correcao + QStringList{QStringLiteral("não tem permissão"), QStringLiteral("grupo dialout")};
        QTest::newRow("es refused") << 2 << int(FalhaPorta::SemPermissao)
                                    << fixos + correcao + QStringList{QStringLiteral("no tiene permiso"), QStringLiteral("grupo dialout")};
        QTest::newRow("en refused") << 3 << int(FalhaPorta::SemPermissao)
                                    << fixos + correcao + QStringList{QStringLiteral("not allowed"), QStringLiteral("dialout group")};
        QTest::newRow("pt missing") << 1 << int(FalhaPorta::Inexistente) << fixos + QStringList{QStringLiteral("não existe")};
        QTest::newRow("es missing") << 2 << int(FalhaPorta::Inexistente) << fixos + QStringList{QStringLiteral("no existe")};
        QTest::newRow("en missing") << 3 << int(FalhaPorta::Inexistente) << fixos + QStringList{QStringLiteral("does not exist")};
        QTest::newRow("pt busy") << 1 << int(FalhaPorta::Ocupada) << fixos + QStringList{QStringLiteral("em uso")};
        QTest::newRow("en busy") << 3 << int(FalhaPorta::Ocupada) << fixos + QStringList{QStringLiteral("in use")};
        QTest::newRow("en other, with the system's words") << 3 << int(FalhaPorta::Outra)
                                                           << fixos + QStringList{QStringLiteral("Input/output error")};
    }
    void textos()
    {
        QFETCH(int, idioma);
        QFETCH(int, falha);
        QFETCH(QStringList, trechos);
        // Switched back before any check, so a failing check does not leave another language
        // active for the next row.
        LanguageDispatcher::setActiveLanguage(idioma);
        const QString texto = TextoDiagnosticoPorta(exemplo(FalhaPorta(falha)));
        LanguageDispatcher::setActiveLanguage(1);
        for (const QString& t : trechos)
            QVERIFY2(texto.contains(t), qPrintable(t + QStringLiteral(" not in: ") + texto));
        // With no failure there is nothing to tell, so the text is empty.
        QVERIFY(TextoDiagnosticoPorta(exemplo(FalhaPorta::Nenhuma)).isEmpty());
    }

    // A configured port whose device is not there: the warning names the port and the path.
    void dispositivoAusente()
    {
        // The mapped path lies in the temporary folder and is never created, so the open fails as
        // a missing device.
        const QString caminho = m_dir.filePath(QStringLiteral("ttyUSB7"));
        mapeia(QStringLiteral("COM5"), caminho);
        ScopedScriptedMessages msgs;
        SerialLink porta;
        QVERIFY(!AbrePortaBalanca(porta, balancaEm(QStringLiteral("COM5"))));
        const QString texto = msgs->lastText();
        // The warning must open with the port-unavailable line and then carry the path and the
        // reason.
        QVERIFY2(texto.startsWith(TextoPortaIndisponivel(QStringLiteral("COM5"))), qPrintable(texto));
        QVERIFY2(texto.contains(caminho) && texto.contains(QStringLiteral("não existe")), qPrintable(texto));
    }

    // The pty refuses this user for real; the warning names the port, its device, the user and
    // the command that gives access.
    void ptyRecusada()
    {
        PtyPair pty;
        QVERIFY(pty.isValid());
        const QByteArray escravo = QFile::encodeName(pty.slavePath());
        const bool root = ::geteuid() == 0;
        // The user the warning must name: the caller, or "nobody" when the test runs as root.
        QString usuario = UsuarioDoSistema();
        if (root) {
            // As a serial device is: root:dialout, 0660. "nobody" is in neither.
            const group* dialout = ::getgrnam("dialout");
            const passwd* nobody = ::getpwnam("nobody");
            if (!dialout || !nobody)
                QSKIP("no dialout group or nobody user here");
            QCOMPARE(::chown(escravo.constData(), 0, dialout->gr_gid), 0);
            QCOMPARE(::chmod(escravo.constData(), 0660), 0);
            usuario = QString::fromLocal8Bit(nobody->pw_name);
        } else {
            // Mode 0 refuses even the owner, as long as the test does not run as root.
            QCOMPARE(::chmod(escravo.constData(), 0), 0); // the owner himself is refused
        }
        // COM3 now resolves to the slave, so the child reaches the pty through the port map.
        mapeia(QStringLiteral("COM3"), pty.slavePath());

        QProcess filho;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(VarFilho), QStringLiteral("COM3"));
        // HOME points at the temporary folder, which the child may enter whoever it runs as.
        env.insert(QStringLiteral("HOME"), m_dir.path());
        filho.setProcessEnvironment(env);
        // A copy in the open temporary folder: the build folder may sit where "nobody" cannot go.
        const QString programa = m_dir.filePath(QStringLiteral("filho"));
        QFile::remove(programa);
        // The child is this same test binary; VarFilho in its environment makes main take the
        // child path.
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), programa));
        QVERIFY(QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        filho.setProgram(programa);
        if (root) {
            const uid_t uid = ::getpwnam("nobody")->pw_uid;
            const gid_t gid = ::getpwnam("nobody")->pw_gid;
            // Runs in the forked child before exec; groups go first, then the group id, then the
            // user id, since after setuid the process may no longer change its groups.
            filho.setChildProcessModifier([uid, gid] {
                // Dropped for good before the program starts; a failure ends the child.
                if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                    ::_exit(97);
            });
        }
        filho.start();
        // The 30 s limit keeps an open that hangs from stalling the run.
        QVERIFY(filho.waitForFinished(30000));
        const QString saida = QString::fromLocal8Bit(filho.readAllStandardOutput());
        // Exit 0 means the open was refused; 3 means it opened and 97 that dropping to "nobody"
        // failed, and both output streams are shown to tell these apart.
        QVERIFY2(filho.exitCode() == 0, qPrintable(QStringLiteral("exit %1: %2 %3").arg(filho.exitCode()).arg(saida,
                                                                   QString::fromLocal8Bit(filho.readAllStandardError()))));
        // Only the first message, the text before the first "@@" line, is checked.
        const QString texto = saida.section(QStringLiteral("\n@@\n"), 0, 0);
        QVERIFY2(texto.startsWith(TextoPortaIndisponivel(QStringLiteral("COM3"))), qPrintable(texto));
        // The text must name the slave's path, the user in double quotes and the exact command
        // that adds that user to dialout.
        for (const QString& t : {pty.slavePath(), QStringLiteral("\"%1\"").arg(usuario),
                                 QStringLiteral("sudo usermod -aG dialout %1").arg(usuario)})
            QVERIFY2(texto.contains(t), qPrintable(t + QStringLiteral(" not in: ") + texto));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The copy started by ptyRecusada runs with VarFilho set and does only the open, never
    // reaching the test runner.
    if (qEnvironmentVariableIsSet(VarFilho))
        return abreComoFilho();
    TstDiagnostico t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}
#include "tst_diagnostico.moc"
