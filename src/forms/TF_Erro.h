#pragma once
#include <QDialog>
#include <exception>

class DbError;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

// The error dialog behind every guarded handler: it shows the server's operator version of an
// error and keeps the error's own text for support ("Copiar informações técnicas").
// Accounting-integration errors (the state the accounting routine raises) show the list of
// inconsistencies instead; locks, timeouts and a lost session show fixed words.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);
    ~TF_Erro() override;

    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;
    QString sMensagemTecnica;

    void Translate(QObject* sender, std::exception_ptr e);
    void Translate(QObject* sender, const QString& mensagemErro);

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

private:
    void TranslateContabil();
    void MostraTextoFixo(const DbError& err);
};

// SQLSTATE of the errors the online accounting integration raises (its routine
// korva_fis.pkg_inconsistencia_contabil_erro), and nothing else.
inline constexpr const char* EstadoErroContabil = "KC001";

// The module-wide error dialog while it exists (created at module load).
extern TF_Erro* F_Erro;

// The clipboard text of "Copiar informações técnicas".
QString InformacoesTecnicas(const QString& mensagemExibida, const QString& mensagemTecnica);

// Makes the error dialog the handler of every error that reaches a guarded handler; the
// module's hand-over calls it. When no dialog exists one is made for the occasion.
void installErrorDialogAsGuardHandler();
