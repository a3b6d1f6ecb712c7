// The history's format: which databases are ours, and the steps that bring
// an older one up to the format this program writes.
#pragma once

#include <QSqlError>
#include <QStringList>

#include <cstdint>
#include <optional>

class QSqlQuery;

namespace tw::history_schema {

// The format this program writes; PRAGMA user_version holds it.
inline constexpr int kVersion = 3;
// Marks a database as this program's (PRAGMA application_id): "TAPW".
inline constexpr int32_t kApplicationId = 0x54415057;
// The format whose runs first said what played them.
inline constexpr int kSourceSince = 3;

// SQLite's header, the file's first bytes, and where its fields lie.
inline constexpr size_t kHeaderBytes = 100;
inline constexpr char kMagic[] = "SQLite format 3"; // with its NUL, 16 bytes
inline constexpr size_t kUserVersionAt = 60;
inline constexpr size_t kApplicationIdAt = 68;

// A database is ours to write when it carries our mark, or carries none and
// holds our tables (a history from before the mark) or nothing at all, not
// even a version (nobody's data, or another instance making it right now).
bool ours(int32_t applicationId, const QStringList& tables, int version);

// Runs every step from `version` up to kVersion with `q`, inside the
// caller's transaction; the error of the step that failed, if one did.
std::optional<QSqlError> migrate(QSqlQuery& q, int version);

} // namespace tw::history_schema
