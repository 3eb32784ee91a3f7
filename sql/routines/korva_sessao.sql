-- How long a module's statement may wait: for a row another terminal holds (lock_timeout)
-- and in all (statement_timeout). Milliseconds in korva.config_korva; empty columns take the
-- defaults. Set on the session at hand-over, after a session of the module's own connects and
-- after a lost session was reset, so the screen never waits without bound.

alter table korva.config_korva add column if not exists tempo_espera_bloqueio integer;
alter table korva.config_korva add column if not exists tempo_limite_comando integer;

create or replace function korva.pkg_korva_aplica_limites() returns void
language plpgsql as $$
declare
    v_bloqueio integer;
    v_comando  integer;
begin
    select c.tempo_espera_bloqueio, c.tempo_limite_comando
      into v_bloqueio, v_comando
      from korva.config_korva c;
    perform set_config('lock_timeout', greatest(coalesce(v_bloqueio, 5000), 1)::text, false);
    perform set_config('statement_timeout', greatest(coalesce(v_comando, 30000), 1)::text, false);
    -- The module's statements are short; with a year of history their estimates pass the JIT
    -- threshold and compiling (~0.3 s) would cost far more than running them, on the screen.
    perform set_config('jit', 'off', false);
end $$;
