// Where First, Previous, Next and Last lead from a card, as one pure rule.
#pragma once

enum class TNavDirection { First, Previous, Next, Last };

struct TNavTarget
{
    enum Kind { EmptyArchive, Stay, Show };
    Kind kind = Stay;
    int index = -1;             // 0-based record to show, for Show
    bool clearPosition = false; // the card's position label is emptied (Next on an empty archive)

    bool operator==(const TNavTarget &) const = default;
};

// True for the directions that start from the card's own position.
bool NavigationUsesPosition(TNavDirection direction);

// count: whole records in the file; position: the card's 1-based position, 0 for a new card.
// An index past the file is still answered (Previous from beyond the end): reading it fails.
TNavTarget NavigationTarget(TNavDirection direction, int count, int position);
