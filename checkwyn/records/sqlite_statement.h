// One prepared SQLite statement, finalised when it goes: the ledger's
// statements, kept for a ledger's life or made for one query, never need
// a finalise of their own on every way out.
#pragma once

#include <string>

struct sqlite3;
struct sqlite3_stmt;

class CStatement {
public:
    CStatement() = default;
    // Prepares `sql` on `db`; Ready() says whether that worked (the
    // connection's error message says why not).
    CStatement(sqlite3* db, const std::string& sql);
    ~CStatement();
    CStatement(CStatement&& other) noexcept;
    CStatement& operator=(CStatement&& other) noexcept;
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    bool Ready() const { return m_pStatement != nullptr; }
    sqlite3_stmt* Get() const { return m_pStatement; }
    // Ready for its next use: reset, bindings cleared (a statement left
    // stepped would hold its connection's read lock).
    void Reset();
    // Finalised now (before its connection is closed).
    void Finalize();

private:
    sqlite3_stmt* m_pStatement = nullptr;
};
