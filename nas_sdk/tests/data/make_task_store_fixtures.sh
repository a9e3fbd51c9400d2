#!/bin/sh
# Writes task_store_v1.sqlite and task_store_v2.sqlite: task databases as the two
# older schema versions left them, with a few rows, for the upgrade tests.
# Needs the sqlite3 command-line shell. Run from anywhere; writes next to itself.
set -eu
cd "$(dirname "$0")"

user='CREATE TABLE IF NOT EXISTS "user" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "uniq_nas_sn_uname_create_time" TEXT NOT NULL, "current" INTEGER NOT NULL CHECK ("current" IN (0, 1)), "config" INTEGER NOT NULL DEFAULT 0, "user_info" TEXT NOT NULL, UNIQUE(uniq_nas_sn_uname_create_time));'
backup='CREATE TABLE IF NOT EXISTS "backup" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "user_id" INTEGER NOT NULL, "asset_id" TEXT NOT NULL, "is_live_photo" INTEGER NOT NULL CHECK ("is_live_photo" IN (0, 1)), "dst" TEXT NOT NULL, "update_ts" INTEGER NOT NULL, "status" INTEGER NOT NULL, "running" INTEGER NOT NULL, "size" INTEGER NOT NULL, "done" INTEGER NOT NULL DEFAULT 0, "speed" INTEGER NOT NULL DEFAULT 0, "err_msg" TEXT NOT NULL DEFAULT '"''"', "progress" REAL NOT NULL DEFAULT 0.0, "percent" TEXT NOT NULL DEFAULT '"'0.00'"', UNIQUE(user_id, asset_id));
CREATE INDEX backupStatus ON backup (status, running);'
server='CREATE TABLE IF NOT EXISTS "server" ("user_id" INTEGER NOT NULL, "address" TEXT NOT NULL, "priority" INTEGER NOT NULL, "update_ts" INTEGER NOT NULL DEFAULT 0, PRIMARY KEY(user_id, address));
CREATE INDEX serverUpdateTs ON server (update_ts);'
rows='INSERT INTO user VALUES (1, '"'SN1*/*U1000*/*2023-01-01'"', 0, 4, '"'{\"nas_sn\":\"SN1\",\"uname\":\"U1000\",\"create_time\":\"2023-01-01\"}'"');
INSERT INTO user VALUES (2, '"'SN2*/*U1001*/*2023-02-02'"', 1, 0, '"'{\"nas_sn\":\"SN2\",\"uname\":\"U1001\",\"create_time\":\"2023-02-02\"}'"');
INSERT INTO backup VALUES (1, 2, '"'asset-a'"', 0, '"'/photos/a.jpg'"', 1700000000000000, 15, 0, 1000, 1000, 0, '"''"', 1.0, '"'100.00'"');
INSERT INTO backup VALUES (2, 2, '"'asset-b'"', 1, '"'/photos/b.heic'"', 1700000000500000, 8, 1, 2000, 500, 7, '"'diskNoSpaceError'"', 0.25, '"'25.00'"');'

# Version 1: the job tables of that time, no task table.
rm -f task_store_v1.sqlite
sqlite3 task_store_v1.sqlite <<SQL
PRAGMA page_size = 512;
$user
CREATE TABLE IF NOT EXISTS "job" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "user_id" INTEGER NOT NULL, "src" TEXT NOT NULL, "dst" TEXT NOT NULL, "name" TEXT NOT NULL, "action" INTEGER NOT NULL, "status" INTEGER NOT NULL, "size" INTEGER NOT NULL, "done" INTEGER NOT NULL DEFAULT 0);
CREATE INDEX uploadFolderListIndex ON job (action, status);
CREATE TABLE IF NOT EXISTS "job_reference" ("parent" INTEGER NOT NULL, "child" INTEGER NOT NULL);
CREATE INDEX children ON job_reference (child);
CREATE INDEX parents ON job_reference (parent);
$backup
$server
$rows
INSERT INTO job VALUES (1, 2, '/home/u', '/docs', 'old.txt', 0, 5, 100, 50);
INSERT INTO job_reference VALUES (1, 1);
PRAGMA user_version = 1;
VACUUM;
SQL

# Version 2: task, job and job_reference in their present form, backup with running.
rm -f task_store_v2.sqlite
sqlite3 task_store_v2.sqlite <<SQL
PRAGMA page_size = 512;
$user
CREATE TABLE IF NOT EXISTS "task" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "src" TEXT NOT NULL, "dst" TEXT NOT NULL, "uname" TEXT NOT NULL DEFAULT '', "type" INTEGER NOT NULL, "action" INTEGER NOT NULL, "user_id" INTEGER NOT NULL REFERENCES user (id) ON DELETE CASCADE, "duplication" INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS "job" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, "task_id" INTEGER NOT NULL DEFAULT 0 REFERENCES task (id) ON DELETE CASCADE, "name" TEXT NOT NULL, "is_file" INTEGER NOT NULL CHECK ("is_file" IN (0, 1)), "duplication" INTEGER NOT NULL, "update_ts" INTEGER NOT NULL, "i_status" INTEGER NOT NULL, "m_status" INTEGER NOT NULL, "r_status" INTEGER NOT NULL GENERATED ALWAYS AS (max(i_status, m_status)) VIRTUAL, "size" INTEGER NOT NULL, "done" INTEGER NOT NULL DEFAULT 0, "speed" INTEGER NOT NULL DEFAULT 0, "err_msg" TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS "job_reference" ("parent" INTEGER NOT NULL REFERENCES job (id) ON DELETE CASCADE, "child" INTEGER NOT NULL REFERENCES job (id) ON DELETE CASCADE, "level" INTEGER NOT NULL);
$backup
$server
CREATE INDEX "action" ON task ("action");
CREATE INDEX is_file ON job (is_file);
$rows
INSERT INTO task VALUES (1, '/docs', '/home/u/Downloads', 'U1001', 0, 1, 2, 2);
INSERT INTO job VALUES (1, 1, 'F', 0, 2, 1700000000, 15, 0, 300, 120, 0, '');
INSERT INTO job VALUES (2, 1, 'F/a.txt', 1, 2, 1700000000, 15, 0, 100, 100, 0, '');
INSERT INTO job VALUES (3, 1, 'F/b.txt', 1, 2, 1700000001, 5, 8, 200, 20, 9, 'targetExists');
INSERT INTO job_reference VALUES (1, 2, 1);
INSERT INTO job_reference VALUES (1, 3, 1);
PRAGMA user_version = 2;
VACUUM;
SQL
