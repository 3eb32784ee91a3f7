#pragma once
#include "forms/MessageService.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <functional>

// Drives modal screens: each screen shown through ModalRunner gets the next step, run inside
// its modal loop once it is up. A step that leaves its screen open gets it hidden afterwards
// (recorded in leftOpen), so a faulty step fails the test instead of hanging it.
class ModalDriver {
public:
    using Step = std::function<void(QWidget*)>;

    ModalDriver()
    {
        m_previous = ModalRunner::setHook([this](QWidget* w) { return run(w); });
    }
    ~ModalDriver() { ModalRunner::setHook(m_previous); }

    ModalDriver& then(Step s)
    {
        m_steps << std::move(s);
        return *this;
    }

    QStringList shown; // class names, in order
    int leftOpen = 0;

private:
    int run(QWidget* w)
    {
        shown << QString::fromLatin1(w->metaObject()->className());
        Step step = m_steps.isEmpty() ? Step() : m_steps.takeFirst();
        auto* dlg = qobject_cast<QDialog*>(w);
        if (!dlg)
            return 0;
        const int outerLoops = QThread::currentThread()->loopLevel();
        schedule(dlg, step, outerLoops);
        return dlg->exec();
    }

    // The step waits for the screen's own modal loop: a screen may process events while it
    // is being shown, before that loop runs.
    void schedule(QDialog* dlg, Step step, int outerLoops)
    {
        QTimer::singleShot(0, dlg, [this, dlg, step, outerLoops] {
            if (QThread::currentThread()->loopLevel() <= outerLoops) {
                schedule(dlg, step, outerLoops);
                return;
            }
            if (step)
                step(dlg);
            if (dlg->isVisible()) {
                ++leftOpen;
                dlg->hide();
            }
        });
    }

    QList<Step> m_steps;
    ModalRunner::Hook m_previous;
};

// Schema objects the framework reaches on the server, as the module's SQL defines them, plus
// a small table for the test screens. Replaces definitions so the tests do not depend on
// what the template happens to hold.
inline const char* FormsFixtureSql = R"SQL(
set client_min_messages = warning;
create schema if not exists korva;
create schema if not exists korva_fis;
create schema if not exists forms_teste;

create or replace function korva.pkg_erro_mensagem_erro(p_erro text) returns text
language sql as $$ select 'Operação recusada: ' || p_erro $$;

create or replace function korva.pkg_korva_get_no_insert() returns integer
language sql as $$ select case when current_setting('korva.no_insert', true) = '1' then 1 else 0 end $$;
create or replace function korva.pkg_korva_get_no_update() returns integer
language sql as $$ select case when current_setting('korva.no_update', true) = '1' then 1 else 0 end $$;
create or replace function korva.pkg_korva_get_no_delete() returns integer
language sql as $$ select case when current_setting('korva.no_delete', true) = '1' then 1 else 0 end $$;

create table if not exists korva_fis.inconsistencia_contabilizacao (
    codigo_empresa bigint, data timestamp(0), chave varchar(100), especie varchar(20),
    documento varchar(60), descricao_erro varchar(4000));

-- The tests steer what the integration records through a table of their own.
create table if not exists forms_teste.contabil (a_gravar integer not null default 0, zerado integer not null default 0);
insert into forms_teste.contabil select 0, 0 where not exists (select 1 from forms_teste.contabil);

create or replace function korva_fis.pkg_inconsistencia_contabil_grava_inconsistencia() returns void
language plpgsql as $$
begin
  insert into korva_fis.inconsistencia_contabilizacao (codigo_empresa, data, chave, especie, documento, descricao_erro)
  select 1, localtimestamp(0), 'CH' || g, 'NF', 'DOC' || g, 'Conta sem plano ' || g
    from generate_series(1, (select a_gravar from forms_teste.contabil)) g;
end $$;

create or replace function korva_fis.pkg_inconsistencia_contabil_zera_inconsistencia() returns void
language sql as $$ update forms_teste.contabil set zerado = zerado + 1 $$;

create table if not exists forms_teste.produto (
    codigo integer primary key, descricao varchar(60) not null, obs text);
create table if not exists forms_teste.log_gravacao (texto text);
delete from forms_teste.produto;
insert into forms_teste.produto values
  (1, 'Picanha', null), (2, 'Fraldinha', 'fina'), (3, 'Alcatra', null),
  (4, 'Peito ''Especial''', null), (5, 'Desconto 100%', null), (6, 'PICANHA SUINA', null);
)SQL";
