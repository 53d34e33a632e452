#include "experiments/Phase4_Oil_And_Water_Transposition.h"

#include "engine/audio.h"
#include "lab/steps.h"

#include <algorithm>

using namespace eng;

using Self = Phase4_Oil_And_Water_Transposition;

namespace {

const char* const kGlass = "Phase4_Oil_And_Water_Transposition_glass-before-filling.png";
const char* const kCardPicture = "Phase4_Oil_And_Water_Transposition_card-board.png";

// Only the tray buttons subtract I5_Height in this experiment; everything else stands at (x, y) * POS.
Vec2 at(float x, float y) {
    return lab::atKeepX(x, y);
}

// Opacities are 8-bit: a blend step stops at 0 and 255 instead of wrapping round.
uint8_t stepped(uint8_t o, int by) {
    return uint8_t(std::clamp(int(o) + by, 0, 255));
}

// A bar of the glass's height that fills from the bottom up, in the middle of the glass.
std::shared_ptr<ProgressTimer> fillBar(const char* picture, Node& glass) {
    return lab::fillBar({.picture = picture,
                         .from = lab::Fill::kFromBottomRight,
                         .parent = &glass,
                         .z = 9,
                         .pos = {glass.contentSize().width / 2, glass.contentSize().height / 2}});
}

} // namespace

void Self::PlayArea_Create() {
    const float s = designScale();
    // The glasses' own parts are placed in the glass's unscaled points.
    oilGlass_ =
        addSprite(nullptr, 10, kGlass,
                  {.pos = at(437, 167), .anchor = {0.5f, 0}, .scaleX = s, .scaleY = s, .visible = false});
    const Size g = oilGlass_->contentSize();
    const Vec2 mid{g.width / 2, g.height / 2};
    oilOverlay_ = addSprite(oilGlass_.get(), 10, "Phase4_Oil_And_Water_Transposition_glass-after-filling.png",
                            {.pos = mid, .scaleX = 1, .scaleY = 1});
    oilBar_ = fillBar("Phase4_Oil_And_Water_Transposition_fill-oil.png", *oilGlass_);
    oilTop_ = addSprite(oilGlass_.get(), 9, "Phase4_Oil_And_Water_Transposition_top-oil.png",
                        {.pos = {mid.x, mid.y - 200}, .scaleX = 0, .scaleY = 0});
    greenInOil_ =
        addSprite(oilGlass_.get(), 9, "Phase4_Oil_And_Water_Transposition_green-water-fill_FULL.png",
                  {.pos = {mid.x, mid.y - 140}, .anchor = {0.5f, 0}, .scaleX = 1, .scaleY = 1});
    greenInOil_->setOpacity(0);

    // Only drops 1-5 fall; they wait at the bottle's mouth at scale 0.
    for (auto& d : drops_)
        d = addSprite(nullptr, 10, "Phase4_Oil_And_Water_Transposition_drop.png",
                      {.pos = at(684, 435), .scaleX = 0, .scaleY = 0});

    waterGlass_ =
        addSprite(nullptr, 10, kGlass,
                  {.pos = at(667, 167), .anchor = {0.5f, 0}, .scaleX = s, .scaleY = s, .visible = false});
    waterBar_ = fillBar("Phase4_Oil_And_Water_Transposition_simple water fill.png", *waterGlass_);
    waterOverlay_ =
        addSprite(waterGlass_.get(), 10, "Phase4_Oil_And_Water_Transposition_glass-after-filling.png",
                  {.pos = mid, .scaleX = 1, .scaleY = 1});
    waterTop_ = addSprite(waterGlass_.get(), 9, "Phase4_Oil_And_Water_Transposition_simple-water-top.png",
                          {.pos = {mid.x, mid.y - 200}, .scaleX = 0, .scaleY = 0});
    greenInWater_ =
        addSprite(waterGlass_.get(), 9, "Phase4_Oil_And_Water_Transposition_green-water-fill_FULL.png",
                  {.pos = {mid.x, mid.y - 130}, .anchor = {0.5f, 0}, .scaleX = 1, .scaleY = 1});
    greenInWater_->setOpacity(0);

    jug_ = addSprite(
        nullptr, 10, "WaterJug1.png",
        {.pos = at(975, 479), .anchor = {0.82f, 0.52f}, .scaleX = s, .scaleY = s, .visible = false});
    oilBottle_ =
        addSprite(nullptr, 10, "Phase4_Oil_And_Water_Transposition_oil-bottle.png",
                  {.pos = at(312, 372), .anchor = {0.5f, 0}, .scaleX = s, .scaleY = s, .visible = false});
    colorBottle_ =
        addSprite(nullptr, 10, "Phase4_Oil_And_Water_Transposition_bottle.png",
                  {.pos = at(739, 435), .anchor = {0.5f, 0}, .scaleX = s, .scaleY = s, .visible = false});
    // Shown with the water glass once that is placed; the step of the glass hides it until the sheet comes.
    cardOnGlass_ = addSprite(waterGlass_.get(), 10, kCardPicture,
                             {.pos = {g.width / 2, g.height - 15}, .scaleX = 1, .scaleY = 1});

    // The sheet between the glasses once the glass has turned over; parked far above the screen until then.
    cardItem_ = MenuItemImage::create(kCardPicture, kCardPicture, [this](MenuItem*) { touch_green_dummy(); });
    cardItem_->setScale(POSX, POSY);
    cardButton_ = MenuTouchDown::createWithItems(cardItem_);
    cardButton_->setPosition(at(437, 4019999));
    lab_->addChild(cardButton_, 10);

    // Both streams show an empty first frame until they pour.
    oilStream_ = addSprite(nullptr, 10, "Phase4_Oil_And_Water_Transposition_fall0.png",
                           {.pos = at(462, 493), .anchor = {0.5f, 1}, .scaleX = s, .scaleY = s});
    waterStream_ = addSprite(nullptr, 9, "PlayArea12waterfall0.png",
                             {.pos = at(694, 467), .anchor = {0.5f, 1}, .scaleX = s, .scaleY = s});
}

void Self::Button_Create() {
    // The tray selection asks for narrations 2, 3 and 4 in the very frame in which the previous narration's
    // gate reopens, before the gate's own callback runs: it stays silent, and each tool is announced by the
    // step before it.
    auto announce = [this](int index) {
        return [this, index] {
            setSoundIndex(index);
            sound_APPRECIATION();
        };
    };
    // Every drop marks the object it has just shown with the scene's own burst.
    auto sparkle = [](Node* at) { return DropBurst{.kind = DropBurst::kScene, .node = at}; };
    // Once they have poured, the jug and both bottles glide to the jug's pick-up point in 0.5 s and their
    // buttons show again in the tray.
    auto carried = [](Node* tool, float after) {
        return CarryBack{.node = tool, .delay = after, .to = at(244, 493)};
    };
    buildTray(
        {
            {.name = "oil glass",
             .button = "Phase4_Oil_And_Water_Transposition_PANEL_glass.png",
             .drag = kGlass,
             .pickUp = at(115, 321),
             .target = at(437, 167),
             .place = PlaceDrop{.show = {oilGlass_.get()},
                                .burst = sparkle(oilGlass_.get()),
                                .slide = {TraySlide::kNow}},
             .then = [this] { oilGlassPlaced(); },
             .current = announce(2)},
            // The other five take no notice of the button's opacity: the tray keeps the order for them.
            {.name = "water glass",
             .button = "Phase4_Oil_And_Water_Transposition_PANEL_glass.png",
             .drag = kGlass,
             .pickUp = at(115, 321),
             .target = at(667, 167),
             .onlyWhenLive = false,
             .place = PlaceDrop{.show = {waterGlass_.get()},
                                .burst = sparkle(waterGlass_.get()),
                                .slide = {TraySlide::kNow}},
             .then = [this] { waterGlassPlaced(); },
             .current = announce(3)},
            {.name = "jug",
             .button = "Phase4_Oil_And_Water_Transposition_PANEL_jug.png",
             .drag = "WaterJug1.png",
             .pickUp = at(244, 493),
             .target = at(975, 479),
             .dragAnchor = {0.82f, 0.52f},
             .onlyWhenLive = false,
             .place = PlaceDrop{.show = {jug_.get()},
                                .burst = sparkle(jug_.get()),
                                .slide = {TraySlide::kAfter, 1.5f}},
             .carryBack = carried(jug_.get(), 1.5f),
             .then = [this] { waterPoured(); },
             .current = announce(4)},
            {.name = "oil bottle",
             .button = "Phase4_Oil_And_Water_Transposition_PANEL_oil-bottle.png",
             .drag = "Phase4_Oil_And_Water_Transposition_oil-bottle.png",
             .pickUp = at(142, 344),
             .target = at(312, 372),
             .onlyWhenLive = false,
             .place = PlaceDrop{.show = {oilBottle_.get()},
                                .burst = sparkle(oilBottle_.get()),
                                .slide = {TraySlide::kAfter, 1.5f}},
             .carryBack = carried(oilBottle_.get(), 1.5f),
             .then = [this] { oilPoured(); }},
            {.name = "colour bottle",
             .button = "Phase4_Oil_And_Water_Transposition_PANEL_green-bottle.png",
             .drag = "Phase4_Oil_And_Water_Transposition_bottle.png",
             .pickUp = at(85, 383),
             .target = at(739, 435),
             .onlyWhenLive = false,
             .place = PlaceDrop{.show = {colorBottle_.get()},
                                .burst = sparkle(colorBottle_.get()),
                                .slide = {TraySlide::kAfter, 4.6f}},
             .carryBack = carried(colorBottle_.get(), 4.2f),
             .then = [this] { colourDropped(); }},
            // The sheet's button stays (hidden) in the tray; its burst marks the sheet's target.
            {.name = "card",
             .button = "Phase4_Oil_And_Water_Transposition_PANEL_card-board.png",
             .drag = kCardPicture,
             .pickUp = at(90, 399),
             .target = at(670, 384),
             .onlyWhenLive = false,
             .action = [this] { Green_PaperAction(); },
             .place = PlaceDrop{.show = {cardOnGlass_.get()},
                                .keepButton = true,
                                .burst = {.kind = DropBurst::kScene}},
             .then = [this] { cardPlaced(); }},
        },
        {.firstY = 974, .firstSlideSeconds = 1});
}

void Self::Begin() {
    auto onScene = [this](const char* file, float seconds) {
        return [this, file, seconds] { runOnScene(seq(wait(0), say(file, seconds))); };
    };
    setNarrations({
        {.index = 1, .file = "take a glass.mp3"},
        {.index = 2, .file = "take another glass.mp3"},
        {.index = 3, .file = "fill 1 glass with water.mp3"},
        {.index = 4, .file = "fill the other glass with the vegetable oil.mp3"},
        {.index = 5, .file = "add green food color to the glass of water.mp3"},
        {.index = 7,
         .file = "",
         .run = onScene("take a plastic sheet and place it on the glass of water.mp3", 3.47f)},
        {.index = 8, .file = "", .run = onScene("now very carefully remove the plastic sheet.mp3", 2.8f)},
        // The completion: the conclusion after 3 s, then the popup; the burst after 6 s.
        {.index = 10,
         .file = "",
         .run =
             [this] {
                 finish({.burstDelay = 6,
                         .popupDelay = 3,
                         .saying = "you'll see that the water taking the place of oil.mp3",
                         .sayingSeconds = 4});
             }},
    });
    cardRemovable_ = false;
    openAppreciation();
    // The count starts at 1: "take a glass.mp3" is heard at once.
    setSoundIndex(1);
    sound_APPRECIATION();
    FirstAllObjectsDown();
}

void Self::Green_PaperAction() {
    pickUp(kCard);
    setSoundIndex(6);
    sound_APPRECIATION();
}

// --- steps: what each drop adds to its record

void Self::oilGlassPlaced() {
    runOnScene(say("glass put on table tap.mp3", 0.3f));
    setSoundIndex(2);
    sound_APPRECIATION();
}

void Self::waterGlassPlaced() {
    runOnScene(say("glass put on table tap.mp3", 0.3f));
    // The sheet comes with its own step.
    cardOnGlass_->setVisible(false);
    setSoundIndex(3);
    sound_APPRECIATION();
}

void Self::waterPoured() {
    waterTop_->setScale(1);
    runOnScene(say("water pour in glass.mp3", 1.5f));
    waterBar_->runAction(ProgressFromTo::create(1.5f, 0, 100));
    waterTop_->runAction(MoveTo::create(1.5f, {waterGlass_->contentSize().width / 2, 130 * POSY}));
    waterStream_->runAction(
        frames({"PlayArea12waterfall1.png", "PlayArea12waterfall2.png", "PlayArea12waterfall2.png",
                "PlayArea12waterfall3.png", "PlayArea12waterfall3.png", "PlayArea12waterfall0.png"},
               0.3f));
    jug_->runAction(Animate::create(Animation::numbered("WaterJug%d.png", 1, 6, 0.3f)));
    setSoundIndex(4);
    after("sound_APPRECIATION", 1.5f, [this] { sound_APPRECIATION(); });
}

void Self::oilPoured() {
    oilTop_->setScale(1);
    oilBar_->runAction(ProgressFromTo::create(1.5f, 0, 100));
    oilTop_->runAction(MoveTo::create(1.5f, {oilGlass_->contentSize().width / 2, 130 * POSY}));
    runOnScene(say("vegetable oil pour in jar.mp3", 1.5f));
    oilStream_->runAction(frames(
        {"Phase4_Oil_And_Water_Transposition_fall1.png", "Phase4_Oil_And_Water_Transposition_fall2.png",
         "Phase4_Oil_And_Water_Transposition_fall2.png", "Phase4_Oil_And_Water_Transposition_fall2.png",
         "Phase4_Oil_And_Water_Transposition_fall2.png", "Phase4_Oil_And_Water_Transposition_fall0.png"},
        0.3f));
    setSoundIndex(5);
    after("sound_APPRECIATION", 1.7f, [this] { sound_APPRECIATION(); });
}

void Self::colourDropped() {
    const float s = designScale();
    // Five drops swell at the bottle's mouth, fall into the water glass and vanish; each one is heard as it
    // starts to fall.
    const float swell[5] = {0.3f, 0.8f, 1.6f, 2.6f, 3.4f};
    const float heard[5] = {0.3f, 0.18f, 0.18f, 0.18f, 0.3f};
    for (size_t k = 0; k < 5; ++k) {
        drops_[k]->runAction(seq(wait(swell[k]), ScaleTo::create(0.5f, s), MoveTo::create(0.3f, at(684, 350)),
                                 ScaleTo::create(0.2f, 0)));
        runOnScene(seq(wait(swell[k] + 0.5f), say("color Drop.mp3", heard[k])));
    }
    schedule(
        "color_water_opacity", [this](float) { color_water_opacity(); }, 0.5f);
    setSoundIndex(7);
    after("sound_APPRECIATION", 4.6f, [this] { sound_APPRECIATION(); });
}

void Self::cardPlaced() {
    runOnScene(seq(wait(0), say("plastic sheet put on glass tap.mp3", 0.18f)));
    // The plain water gives way to the green; its bar comes back only in the swap.
    waterBar_->setOpacity(0);
    waterBar_->setPosition(waterGlass_->contentSize().width / 2, waterGlass_->contentSize().height / 2);
    after("green_part_zorder", 1.5f, [this] { green_part_zorder(); });
    // The covered glass rises, turns over, and comes down over the oil glass.
    const Vec2 w = waterGlass_->position();
    waterGlass_->runAction(seq(wait(1), MoveTo::create(1, {w.x, 480 * POSY}), RotateTo::create(0.5f, 180),
                               MoveTo::create(1, {w.x, 650 * POSY}),
                               MoveTo::create(1, {oilGlass_->position().x, 650 * POSY})));
    after("temp", 5, [this] { temp(); });
    after("dummy", 4.6f, [this] { dummy(); });
}

void Self::green_part_zorder() {
    waterGlass_->reorderChild(cardOnGlass_.get(), -1);
    lab_->reorderChild(waterGlass_.get(), 20);
    waterGlass_->reorderChild(waterOverlay_.get(), 20);
}

void Self::dummy() {
    setSoundIndex(8);
    sound_APPRECIATION();
    hint()->setScalingEffect(cardItem_.get());
    cardRemovable_ = true;
    // The sheet on the glass gives way to the sheet button between the two glasses.
    cardButton_->setPosition(at(437, 401));
    cardButton_->setVisible(true);
    cardOnGlass_->setVisible(false);
    // The tray empties: no tool is left for the band.
    slideAfter(0.5f);
}

void Self::touchBegan(Vec2) {
    if (!cardRemovable_) return;
    settingsOverlay()->Btn_Hide();
    audio().playEffect("Tap sound.mp3");
    hint()->HideHint();
    cardRemovable_ = false;
    cardButton_->runAction(seq(wait(1), MoveTo::create(0.5f, at(74, 376)), Hide::create()));
    waterGlass_->runAction(seq(wait(1), MoveTo::create(1, {oilGlass_->position().x, 640 * POSY})));
    cardOnGlass_->runAction(seq(wait(1), MoveTo::create(0.5f, at(244, 493)), Hide::create(),
                                call([this] { Green_Paper_Close_Animation(); })));
    setSoundIndex(10);
    after("sound_APPRECIATION", 5, [this] { sound_APPRECIATION(); });
}

// --- the colour blends

void Self::color_water_opacity() {
    if (waterBar_->opacityOfPicture() <= 5) {
        unschedule("color_water_opacity");
        waterBar_->setOpacity(0);
        greenInWater_->setOpacity(255);
        return;
    }
    waterBar_->setOpacity(stepped(waterBar_->opacityOfPicture(), -25));
    waterTop_->setOpacity(stepped(waterTop_->opacity(), -25));
    greenInWater_->setOpacity(stepped(greenInWater_->opacity(), 25));
}

void Self::temp() {
    schedule(
        "Water_transfermation_opacity", [this](float) { Water_transfermation_opacity(); }, 0.3f);
}

void Self::Water_transfermation_opacity() {
    if (waterBar_->opacityOfPicture() != 255 && greenInOil_->opacity() != 255 &&
        oilBar_->opacityOfPicture() > 5) {
        waterBar_->setVisible(true);
        waterBar_->setPercentage(100);
        waterBar_->setOpacity(stepped(waterBar_->opacityOfPicture(), 5));
        greenInWater_->setOpacity(stepped(greenInWater_->opacity(), -5));
        oilBar_->setOpacity(stepped(oilBar_->opacityOfPicture(), -5));
        greenInOil_->setOpacity(stepped(greenInOil_->opacity(), 5));
        return;
    }
    // Whatever the count of steps, the swap ends on exact values.
    waterBar_->setOpacity(255);
    greenInWater_->setOpacity(0);
    oilBar_->setOpacity(0);
    greenInOil_->setOpacity(255);
    unschedule("Water_transfermation_opacity");
}
