-- Database side of the production-entry module.
-- Run with: psql -v ON_ERROR_STOP=1 -X -q -f sql/install.sql <database>
-- Safe to run again on an installed database: every object is created only when missing
-- (functions, views and triggers are replaced).

\set ON_ERROR_STOP 1
set client_min_messages = warning;

-- Tables, sequences, views and indexes, schema by schema, in dependency order.
\ir schema/korva.sql
\ir schema/korva_fis.sql
\ir schema/korva_mat.sql
\ir schema/korva_rh.sql
\ir schema/korva_pcp.sql
\ir schema/korva_pec.sql
\ir schema/korva_ven.sql
\ir schema/foreign_keys.sql

-- Server routines and triggers.
\ir routines/korva.sql
\ir routines/korva_fis.sql
\ir routines/korva_pec.sql
\ir routines/korva_ven.sql
\ir routines/korva_pcp.sql
\ir routines/korva_sessao.sql
\ir routines/korva_direitos.sql
\ir routines/korva_ven_layout.sql
\ir routines/confirmacao.sql
\ir routines/pallet.sql
\ir schema/korva_ven_parametros_vendas.sql
\ir routines/estorno_etiqueta.sql
\ir routines/etiqueta_cancelamento.sql
\ir routines/retorno.sql
\ir routines/prateleira.sql
\ir schema/enlace.sql

-- Role and rights (last, so they cover every object above).
\ir grants.sql
