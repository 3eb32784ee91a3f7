-- Number formatting of the label layouts: Oracle's to_char with an NLS_NUMERIC_CHARACTERS
-- argument, which PostgreSQL's to_char lacks. As there, only the D and G elements take the
-- given characters; a format written with literal "." and "," keeps them. The server's own
-- numeric locale never leaks in.
create or replace function korva_ven.to_char_nls(p_valor numeric, p_formato text, p_nls text)
returns text
language plpgsql immutable
set lc_numeric to 'C' as $$
declare
    v_texto   text := to_char(p_valor, p_formato);
    v_chars   text := substring(p_nls from '=\s*''?(..)');
    v_fora    text := regexp_replace(coalesce(p_formato, ''), '"[^"]*"', '', 'g');
begin
    if v_texto is null or v_chars is null or v_fora !~* '[dg]' then
        return v_texto;
    end if;
    -- under lc_numeric C, D gives "." and G gives ","
    return translate(v_texto, '.,', v_chars);
end $$;
