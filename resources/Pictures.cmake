# The editor's pictures: namespace and name of each, one PNG file <name>.png apiece.
set(OMBRELANE_PICTURES
    ombrelaneresource/back
    ombrelaneresource/rotdial
    ombrelaneresource/vertdial
    ombrelaneresource/uvmain
    ombrelaneresource/uvred
    ombrelaneresource/off
    ombrelaneresource/on
    ombrelaneglow/glowleft
    ombrelaneglow/glowright)
