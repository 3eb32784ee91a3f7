-- Server routines of schema korva: session settings, company, rights, hours, error texts,
-- replication mode.
-- Package state lives in settings: session-level ones (set_config(..., false)) for what the
-- host sets once per session, transaction-local ones (set_config(..., true)) for flags that
-- callers raise around a few statements.
-- Users recorded by the routines are session_user: the login, also after SET ROLE korva_user
-- (as the login user stays USER in the original database).
-- Our own routines raise errors as 'KORVA: <operator text>' so that pkg_erro_mensagem_erro
-- can hand the text to the operator as it is.

-- Dates travel as "dd/mm/yyyy" text (IN-clause values, bound parameters), so the session reads
-- day/month/year; output stays ISO so clients parse one fixed form.
create or replace function korva.set_nls_parameters() returns void
language plpgsql as $$
begin
    perform set_config('datestyle', 'ISO, DMY', false);
end $$;

-- A number with at least as many digits as the zeros of a mask ("000000000"), never cut or
-- replaced by '#' when it outgrows the mask; masks with other characters go through to_char.
create or replace function korva.formata_numero(p_numero numeric, p_mascara text) returns text
language plpgsql immutable as $$
begin
    if p_numero is null then
        return null;
    end if;
    if coalesce(p_mascara, '') ~ '^[0#]*$' then
        -- lpad alone would cut a longer number
        return lpad(trunc(p_numero)::text,
                    greatest(length(replace(coalesce(p_mascara, ''), '#', '')), length(trunc(p_numero)::text)), '0');
    end if;
    return to_char(p_numero, 'FM' || p_mascara);
end $$;

-- to_char of a number with Oracle's NLS_NUMERIC_CHARACTERS: p_nls gives the decimal
-- separator then the group separator (',.' or '.,'; null keeps '.' and ','). The format's D and
-- G follow it as well, whatever the server's locale.
create or replace function korva.to_char_nls(p_valor numeric, p_formato text, p_nls text) returns text
language sql immutable as $$
    select translate(to_char(p_valor, replace(replace(p_formato, 'D', '.'), 'G', ',')),
                     '.,', coalesce(nullif(left(p_nls, 2), ''), '.,'));
$$;

-- Current company of the session (setting korva.empresa). Null clears it (back to the default 1).
create or replace function korva.pkg_korva_set_empresa(p_empresa numeric) returns void
language plpgsql as $$
begin
    perform set_config('korva.empresa', coalesce(trunc(p_empresa)::bigint::text, ''), false);
end $$;

-- Company set by pkg_korva_set_empresa; 1 when none was set.
create or replace function korva.pkg_korva_get_empresa() returns integer
language sql stable as $$
    select coalesce(nullif(current_setting('korva.empresa', true), '')::integer, 1);
$$;

-- Rights of the screen being opened (pkg_korva_get_no_insert/_update/_delete) and the
-- permitted companies (permissao_empresa): see korva_direitos.sql.

-- Time between two date-times, whichever comes first (chamber closing and opening are passed
-- in either order by callers).
create or replace function korva.diferenca_data_hora(p_data_inicial timestamp, p_data_final timestamp)
returns interval
language sql immutable as $$
    select greatest(p_data_inicial, p_data_final) - least(p_data_inicial, p_data_final);
$$;

-- Hours of a time span, with fractions (callers truncate).
create or replace function korva.horas(p_intervalo interval) returns numeric
language sql immutable as $$
    select round(extract(epoch from p_intervalo) / 3600, 6);
$$;

-- Hours between two date-times.
create or replace function korva.horas(p_data_inicial timestamp, p_data_final timestamp) returns numeric
language sql immutable as $$
    select korva.horas(korva.diferenca_data_hora(p_data_inicial, p_data_final));
$$;

-- Operator message for a database error text (as libpq reports it, with or without the
-- "ERROR:" prefix and DETAIL/CONTEXT lines). Key, not-null and check violations become short
-- Portuguese messages naming the constraint or column; our own 'KORVA: ' errors are returned
-- as their bare text; anything else comes back unchanged. Server messages may be in English
-- or Portuguese.
create or replace function korva.pkg_erro_mensagem_erro(p_erro text) returns text
language plpgsql immutable as $$
declare
    v_linha text;
    v_pos   integer;
    m       text[];
begin
    if p_erro is null then
        return null;
    end if;

    v_pos := position('KORVA: ' in p_erro);
    if v_pos > 0 then
        return btrim(split_part(substr(p_erro, v_pos + 7), E'\n', 1));
    end if;

    v_linha := regexp_replace(btrim(split_part(p_erro, E'\n', 1)), '^(ERROR|ERRO|FATAL):\s*', '');

    m := coalesce(regexp_match(v_linha, 'duplicate key value violates unique constraint "([^"]+)"'),
                  regexp_match(v_linha, 'restrição de unicidade "([^"]+)"'));
    if m is not null then
        return 'Registro já existe! Violação da restrição ' || m[1] || '.';
    end if;

    m := coalesce(regexp_match(v_linha, '^insert or update on table "[^"]+" violates foreign key constraint "([^"]+)"'),
                  regexp_match(v_linha, '^inserção ou atualização em tabela "[^"]+" viola restrição de chave estrangeira "([^"]+)"'));
    if m is not null then
        return 'Registro pai não encontrado! Violação da restrição ' || m[1] || '.';
    end if;

    m := coalesce(regexp_match(v_linha, '^update or delete on table "[^"]+" violates foreign key constraint "([^"]+)"'),
                  regexp_match(v_linha, '^atualização ou exclusão em tabela "[^"]+" viola restrição de chave estrangeira "([^"]+)"'));
    if m is not null then
        return 'Registro possui dependentes! Violação da restrição ' || m[1] || '.';
    end if;

    m := coalesce(regexp_match(v_linha, '^null value in column "([^"]+)"'),
                  regexp_match(v_linha, '^valor nulo na coluna "([^"]+)"'));
    if m is not null then
        return 'Campo obrigatório não informado: ' || m[1] || '.';
    end if;

    m := coalesce(regexp_match(v_linha, 'violates check constraint "([^"]+)"'),
                  regexp_match(v_linha, 'restrição de verificação "([^"]+)"'));
    if m is not null then
        return 'Valor inválido! Violação da restrição ' || m[1] || '.';
    end if;

    if v_linha ~ '^value too long for type' then
        return 'Valor maior do que o campo permite!';
    end if;

    return p_erro;
end $$;

-- Replication mode (pkg_rpl_enable/disable_replication_mode): see korva_direitos.sql.
