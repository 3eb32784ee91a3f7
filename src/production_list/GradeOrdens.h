#pragma once
#include <QHash>
#include <QStringList>
#include <functional>
#include <QVariant>
#include <QVector>
#include <QWidget>

class QStandardItemModel;
class QTreeView;
class Query;

// The order list's grid: a read-only tree view with a band row above its titles and a footer
// row with sums below, grouped by a field (groups expanded) or flat. Rows map to the query's
// records; the current row follows the operator's choice.
class GradeOrdens : public QWidget {
    Q_OBJECT
public:
    struct Coluna {
        QString campo;
        QString titulo;
        int banda; // 0, 1 "Quantidade", 2
    };

    explicit GradeOrdens(QWidget* parent = nullptr);

    void setColunas(const QVector<Coluna>& colunas, const QStringList& bandas);
    void setColunaVisivel(const QString& campo, bool visivel);
    bool colunaVisivel(const QString& campo) const;
    // Footer sums of these fields; they and these display fields use the quantity formats.
    void setCamposSomados(const QStringList& campos) { m_somados = campos; }

    // Rebuilds the rows from the query (its current record stays current); grouped by
    // campoGrupo when it is not empty. corDoRegistro gives each record's text colour.
    void carrega(Query& q, const QString& campoGrupo, const std::function<QVariant(Query&)>& corDoRegistro);
    void limpa();

    int linhaAtual() const; // the query record of the current row, -1 when none
    void selecionaRegistro(int registro);

    QTreeView* view() const { return m_view; }
    QStandardItemModel* model() const { return m_model; }
    QString textoRodape(const QString& campo) const;
    int colunaDe(const QString& campo) const;
    int grupos() const { return m_grupos; }

signals:
    void registroAtualMudou(int registro);
    void duploClique();

private:
    class Bandas;
    class Rodape;
    QTreeView* m_view;
    QStandardItemModel* m_model;
    Bandas* m_bandas;
    Rodape* m_rodape;
    QVector<Coluna> m_colunas;
    QStringList m_nomesBandas;
    QStringList m_somados;
    QHash<QString, QString> m_rodapeTextos;
    int m_grupos = 0;
};
