// The song screen's sprites, named by what their pictures show, in the order they are added to
// the screen (which is also their drawing order within one z-order). The scene of a node follows
// from its range: scene 1 from S1Background1 to S1Rake, scene 2 from S2Background to S2Swanty,
// scene 3 from S3Background to S3Book4. The lyric images and highlight wipes are kept apart.
#pragma once

#include <cstddef>

enum class SongNode : int {
    // End panel
    Panel,
    Title,
    Glow1,
    Glow2,

    // Scene 1: the farm
    S1Background1,
    S1Cloud1,
    S1CloudCopy1,
    S1Cloud2,
    S1CloudCopy2,
    S1Cloud3,
    S1CloudCopy3,
    S1Background2,
    S1HaystackShadow,
    S1RakeShadow,
    S1MilkPailShadow,
    S1PigShadow,
    S1GirlShadow,
    S1Sky,
    S1Rooster,
    S1Flower1Leaf1,
    S1Flower1Leaf2,
    S1Flower1Stem,
    S1Flower1Head,
    S1Flower2Leaf1,
    S1Flower2Leaf2,
    S1Flower2Stem,
    S1Flower2Head,
    S1Flower3Leaf1,
    S1Flower3Leaf2,
    S1Flower3Stem,
    S1Flower3Head,
    S1Windmill,
    S1MilkPail,
    S1GirlHair,
    S1GirlBody,
    S1GirlHead,
    S1LambBody,
    S1LambHead,
    S1LambLeg1,
    S1LambLeg2,
    S1LambLeg3,
    S1LambLeg4,
    S1GirlArm,
    S1PigBody,
    S1PigHead,
    S1Haystack,
    S1Rake,

    // Scene 2: the room
    S2Background,
    S2BoyShadow,
    S2GirlShadow,
    S2Star1,
    S2Star2,
    S2Star3,
    S2Star4,
    S2Star5,
    S2Star6,
    S2Star7,
    S2Letter1,
    S2Letter2,
    S2Letter3,
    S2Letter4,
    S2Letter5,
    S2Bell1,
    S2Bell2,
    S2Clock,
    S2Apple,
    S2Book1,
    S2Book2,
    S2Book3,
    S2Book4,
    S2Book5,
    S2BoyRightArm,
    S2BoyLeftArm,
    S2BoyBody,
    S2BoyHead,
    S2GirlHair,
    S2GirlRightArm,
    S2GirlLeftArm,
    S2GirlBody,
    S2GirlHead,
    S2LambBody,
    S2LambHead,
    S2Atina,
    S2Gaj,
    S2John,
    S2Ranny,
    S2Swanty,

    // Scene 3: the schoolroom
    S3Background,
    S3TeacherShadow,
    S3GirlShadow,
    S3LambShadow,
    S3ShapeStar,
    S3ShapeSquare,
    S3ShapeCircle,
    S3ShapeTriangle,
    S3TeacherArm,
    S3TeacherBody,
    S3TeacherHead,
    S3LambBody,
    S3LambHead,
    S3GirlBody,
    S3GirlHair,
    S3GirlHead,
    S3GirlArm,
    S3Eraser,
    S3Ladder,
    S3Desk1,
    S3Desk2,
    S3Book1,
    S3Book2,
    S3Book3,
    S3Book4,

    Count
};

constexpr std::size_t kSongNodeCount = std::size_t(SongNode::Count);

/// The node n places after `first` (flower k, letter k, book k...).
constexpr SongNode operator+(SongNode first, int n) {
    return SongNode(int(first) + n);
}

/// Which scene a node belongs to: 1, 2 or 3; 0 for the end panel.
constexpr int sceneOf(SongNode n) {
    return n < SongNode::S1Background1  ? 0
           : n < SongNode::S2Background ? 1
           : n < SongNode::S3Background ? 2
                                        : 3;
}

/// The first and one-past-the-last node of a scene (1 to 3).
constexpr SongNode sceneBegin(int scene) {
    return scene == 1   ? SongNode::S1Background1
           : scene == 2 ? SongNode::S2Background
                        : SongNode::S3Background;
}
constexpr SongNode sceneEnd(int scene) {
    return scene == 1 ? SongNode::S2Background : scene == 2 ? SongNode::S3Background : SongNode::Count;
}
