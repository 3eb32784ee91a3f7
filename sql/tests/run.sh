#!/usr/bin/env bash
# Checks of the database side on a throw-away database of the server that the usual libpq
# environment (PGHOST, PGPORT, PGUSER, ...) points at, e.g. after: eval "$(scripts/db.sh BUILD env)".
#   sql/tests/run.sh
# Installs twice, loads the demo twice, runs the routine checks, and checks that IN-clause
# lists of two live sessions stay apart.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sql=$(dirname "$here")
db="korva_sqltest_$$"
work=$(mktemp -d)
psql_q() { psql -X -q -v ON_ERROR_STOP=1 "$@"; }

cleanup() {
  exec 3>&- 2>/dev/null || true
  wait 2>/dev/null || true
  psql_q -d postgres -c "drop database if exists $db with (force)" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

psql_q -d postgres -c "create database $db"
psql_q -d "$db" -f "$sql/install.sql"
psql_q -d "$db" -f "$sql/install.sql"
psql_q -d "$db" -f "$here/routines_test.sql"
psql_q -d "$db" -f "$sql/demo/demo_data.sql" >/dev/null
psql_q -d "$db" -f "$sql/demo/demo_data.sql" >/dev/null
psql_q -d "$db" -f "$here/routines_test.sql"

# Least privilege as a login that is only a member of korva_user.
papel="korva_tst_operador_$$"
psql_q -d "$db" -c "create role $papel login" -c "grant korva_user to $papel"
psql_q -d "$db" -v papel="$papel" -f "$here/grants_test.sql" || { psql_q -d "$db" -c "drop role $papel"; exit 1; }
psql_q -d "$db" -c "drop role $papel"

# Two sessions fill the same IN-clause key and hand-over rows; each must see only its own.
# Session A pauses (through psql's shell escape) until B has written and read, then reads again.
mkfifo "$work/a.in"
psql -X -q -At -v ON_ERROR_STOP=1 -d "$db" < "$work/a.in" > "$work/a.out" 2>&1 &
exec 3> "$work/a.in"
cat >&3 <<SQL
set role korva_user;
insert into korva.clausula_in (chave, numero) values (33, 1), (33, 2);
insert into korva.korva_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '2', 1);
\\! touch $work/a.written
\\! while [ ! -f $work/b.done ]; do sleep 0.05; done
select 'A:' || count(*) || ':' || sum(numero) from korva.clausula_in where chave = 33;
select 'A:' || count(*) from korva.korva_session where name like '*BDE*%';
SQL
while [ ! -f "$work/a.written" ]; do sleep 0.05; done
b=$(psql -X -q -At -v ON_ERROR_STOP=1 -d "$db" <<SQL
set role korva_user;
select 'B:' || count(*) from korva.clausula_in where chave = 33;
insert into korva.clausula_in (chave, numero) values (33, 40);
delete from korva.clausula_in where chave = 33 and numero < 40;
select 'B:' || count(*) || ':' || sum(numero) from korva.clausula_in where chave = 33;
select 'B:' || count(*) from korva.korva_session;
delete from korva.korva_session where name like '*BDE*%';
SQL
)
touch "$work/b.done"
exec 3>&-
wait
a=$(cat "$work/a.out")
[ "$b" = $'B:0\nB:1:40\nB:0' ] || { echo "session rows: second session saw: $b" >&2; exit 1; }
[ "$a" = $'A:2:3\nA:1' ] || { echo "session rows: first session saw: $a" >&2; exit 1; }
echo "clausula_in and korva_session across sessions: ok"
