// The tag fields the tagger writes, and how it writes them into a list of
// Vorbis comments ("NAME=value", names compared without regard to capitals).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tag {

enum class Field { Artist, Album, TrackNumber, Title, Date, Comment, Genre };

// The Vorbis comment name of a field: ARTIST, ALBUM, TRACKNUMBER, TITLE,
// DATE, COMMENT, GENRE.
const char* FieldName(Field field);

enum class Capitals { AsGiven, AllCapitals, WordCapitals };

// Fields with their UTF-8 values, in a fixed order (the order of Field);
// setting a field again replaces its value.
class FieldValues {
public:
    void Set(Field field, std::string value);
    const std::vector<std::pair<Field, std::string>>& Entries() const { return entries_; }
    bool Empty() const { return entries_.empty(); }

private:
    std::vector<std::pair<Field, std::string>> entries_;
};

// The letters of a value in capitals (AllCapitals), or the first letter of
// every word (WordCapitals; the other letters stay as they are). Covers the
// Latin, Greek and Cyrillic letters; scripts without capitals pass through.
std::string ApplyCapitals(const std::string& utf8, Capitals capitals);

// Replaces the comments of every field in `values` (all earlier entries of
// that name go) and keeps every other comment in its place; new entries go
// at the end.
void WriteFields(std::vector<std::string>& comments, const FieldValues& values);

// "ARTIST=x, TITLE=y": what a file got, for the tool's report line.
std::string Describe(const FieldValues& values);

}  // namespace tag
