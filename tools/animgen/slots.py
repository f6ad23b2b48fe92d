"""Hit-volume slots and telegraphs shared by the clips and the fighter template.

Every fighter carries the same 14 hit volumes in this order; each cast type
arms one of them, and the clips' events open and close that slot by number.
"""

# Slot number -> (volume object name, cast type armed there)
SLOTS = [
    ("Block", "block"),
    ("FrontalBox", "frontalBox"),
    ("FrontalLine", "frontalLine"),
    ("FrontalLine_Long", "frontalLine_Long"),
    ("FrontalCone", "frontalCone"),
    ("GroundBox", "groundBox"),
    ("TimedGroundBox", "timedGroundBox"),
    ("GroundBox_Large", "groundBox_Large"),
    ("FrontalLine_Medium", "frontalLine_Medium"),
    ("FrontalBox_Small", "frontalBox_Small"),
    ("Parry", "parry"),
    ("FrontalBox_Spear", "frontalBox_Spear"),
    ("FrontalBox_Wide", "frontalBox_Wide"),
    ("Grab", "grab"),
]

SLOT_OF = {cast: i for i, (_, cast) in enumerate(SLOTS)}

# Telegraph index -> the slot whose reach it paints on the floor. Enemies show
# it through the wind-up; the player's clips send the same events, which a
# player's fighter ignores.
TELEGRAPHS = [1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12]
TELEGRAPH_OF_SLOT = {slot: i for i, slot in enumerate(TELEGRAPHS)}
