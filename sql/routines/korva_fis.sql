-- Server routines of schema korva_fis: accounting-integration inconsistencies.
-- The online accounting integration leaves the documents it could not post in the session
-- setting korva_fis.inconsistencias, one per line as "especie|documento|descricao".

-- Records the pending inconsistencies of the session for the inconsistency list.
create or replace function korva_fis.pkg_inconsistencia_contabil_grava_inconsistencia() returns void
language plpgsql as $$
declare
    v_linha text;
begin
    foreach v_linha in array string_to_array(coalesce(current_setting('korva_fis.inconsistencias', true), ''), E'\n') loop
        continue when btrim(v_linha) = '';
        insert into korva_fis.inconsistencia_contabilizacao
               (codigo_empresa, data, chave, especie, documento, descricao_erro)
        values (korva.pkg_korva_get_empresa(), localtimestamp(0), 'CTB_ONLINE',
                left(split_part(v_linha, '|', 1), 20), left(split_part(v_linha, '|', 2), 60),
                left(split_part(v_linha, '|', 3), 4000));
    end loop;
end $$;

-- Forgets the pending inconsistencies of the session.
create or replace function korva_fis.pkg_inconsistencia_contabil_zera_inconsistencia() returns void
language plpgsql as $$
begin
    perform set_config('korva_fis.inconsistencias', '', false);
end $$;

-- The one way the accounting integration reports a failed posting: its own SQLSTATE (KC001),
-- which the module's error dialog takes as the sign to show the inconsistencies. A text that
-- merely contains "CTB_ONLINE" is not that sign.
create or replace function korva_fis.pkg_inconsistencia_contabil_erro(p_mensagem text) returns void
language plpgsql as $$
begin
    raise exception using errcode = 'KC001', message = 'CTB_ONLINE: ' || coalesce(p_mensagem, '');
end $$;
