-- Link health of the terminals' scales: how long a scale may stay without sending before the
-- station shows it as silent and takes no weight from it. Milliseconds; null: the module's
-- default (5000); 0: not watched (scales that send only on request or on change). The item's
-- value, when set, is used over the terminal's.
alter table korva_pcp.parametro_balanca add column if not exists tempo_silencio_balanca integer;
alter table korva_pcp.parametro_balanca_item add column if not exists tempo_silencio_balanca integer;
