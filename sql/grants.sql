-- The application role. Terminals connect with their own login and SET ROLE korva_user;
-- it owns nothing and has no password. The installing user becomes a member so the same
-- connection can take the role.

do $$
begin
    if not exists (select 1 from pg_roles where rolname = 'korva_user') then
        create role korva_user nologin;
    end if;
    if not exists (select 1
                     from pg_auth_members m
                    where m.roleid = to_regrole('korva_user')
                      and m.member = to_regrole(current_user)) then
        execute format('grant korva_user to %I', current_user);
    end if;
end $$;

do $$
declare
    v_schema text;
begin
    foreach v_schema in array array['korva', 'korva_fis', 'korva_mat', 'korva_rh',
                                    'korva_pcp', 'korva_pec', 'korva_ven'] loop
        execute format('grant usage on schema %I to korva_user', v_schema);
        execute format('grant select, insert, update, delete on all tables in schema %I to korva_user', v_schema);
        execute format('grant usage, select on all sequences in schema %I to korva_user', v_schema);
        execute format('grant execute on all functions in schema %I to korva_user', v_schema);
        -- objects the installing user adds later get the same rights
        execute format('alter default privileges in schema %I grant select, insert, update, delete on tables to korva_user', v_schema);
        execute format('alter default privileges in schema %I grant usage, select on sequences to korva_user', v_schema);
        execute format('alter default privileges in schema %I grant execute on functions to korva_user', v_schema);
    end loop;
end $$;
