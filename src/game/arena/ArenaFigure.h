#pragma once
// A figure of the arena screens inside their challenge button: the full-figure frame of a
// class and sex (class 1 frames for one the tables lack), mirrored when asked, and beside it
// the node with the name, "Lv%d" and the power, made visible.
#include <optional>
#include <string>

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace mora {

class ArenaFigure {
public:
    struct Who {
        int job = 1;
        int sex = 0;
        std::string name;
        int level = 0;
        int power = 0;
    };

    static void show(engine::Sprite* figure, engine::Node* texts, const Who& who, bool mirrored);
    // Inside the challenge button: the own figure from the live role record, mirrored for
    // sex 1, its button enabled.
    static void showOwn(engine::Node* challenge);
    // The same for the entry of the gladiator list at tag, mirrored for sex 0; false when
    // the list has no such entry.
    static bool showEntry(engine::Node* challenge, int tag);
    // The sheet the figure buttons open on the screen: the own one, or that of the entry at
    // the chosen tag.
    static void openOwnSheet(engine::Node* screen);
    static void openEntrySheet(engine::Node* screen, std::optional<int> tag);
    // ">3000" for an unranked role (0) and from 3000 on, else the rank.
    static std::string rankText(int rank);
};

}  // namespace mora
