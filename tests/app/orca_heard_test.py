"""What the Orca pass takes for heard (screen_reader.judge), on utterances as Orca says them: a table
of what was said, what was expected and whether the step passes.

Usage: orca_heard_test.py (plain Python, no display)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from screen_reader import Step, again, control, judge, row, said, title  # noqa: E402

EDITOR = [title("Virtual DJ Settings."), control("Setting Name", "table"), row("autoBPMMatch", "no")]
# (what the case shows, utterances, expectations, passes)
CASES = [
    ("a window returned to", ["Virtual DJ Settings. frame.", "Setting Name.", "table with 2 rows 2 columns",
                              "autoBPMMatch.", "no."], EDITOR, True),
    ("a title repeated at once is said once", ["Virtual DJ Settings. frame.", "Virtual DJ Settings. frame.",
                                               "Setting Name.", "table with 2 rows 2 columns", "autoBPMMatch.",
                                               "no."], EDITOR, True),
    ("a title said again later", ["Virtual DJ Settings. frame.", "Setting Name.", "table with 2 rows 2 columns",
                                  "autoBPMMatch.", "no.", "Virtual DJ Settings."], EDITOR, False),
    ("a list named as its window is no second title",
     ["Editor frame.", "Editor.", "table with 6 rows 1 column", "Title."],
     [title("Editor"), control("Editor", "table"), row("Title")], True),
    ("another row's value", ["Virtual DJ Settings.", "Setting Name.", "table with 2 rows 2 columns",
                             "autoBPMMatch.", "smart."], EDITOR, False),
    ("a row's text only begins the utterance", ["Title of the track."], [row("Title")], False),
    ("a window returned to without its title", ["autoBPMMatch.", "no."],
     [again("Virtual DJ Settings."), row("autoBPMMatch", "no")], True),
    ("a window returned to with its title once", ["Virtual DJ Settings. frame.", "autoBPMMatch.", "no."],
     [again("Virtual DJ Settings."), row("autoBPMMatch", "no")], True),
    ("a list named as its window, returned to", ["Editor frame.", "Editor.", "table with 6 rows 1 column",
                                                "Title."], [again("Editor"), row("Title")], True),
    ("a window returned to with its title twice", ["Virtual DJ Settings. frame.", "autoBPMMatch.", "no.",
                                                   "Virtual DJ Settings. frame."],
     [again("Virtual DJ Settings."), row("autoBPMMatch", "no")], False),
    ("out of order", ["Setting Name.", "table with 2 rows 2 columns", "Virtual DJ Settings."],
     [title("Virtual DJ Settings."), control("Setting Name", "table")], False),
    ("an unnamed panel besides the title", ["About frame.", "panel."], [title("About")], False),
    ("an alert by its title", ["alert Help.", "Press F1 for help.", "OK push button."],
     [title("Help"), said("Press F1 for help."), control("OK", "push button")], True),
    ("an alert by a generic word", ["alert Information.", "Press F1 for help."], [title("Help")], False),
    ("a slider with its value", ["Rate: 10 horizontal slider 10."], [control("Rate: 10", "horizontal slider")],
     True),
    ("another role", ["Done toggle button."], [control("Done", "push button")], False),
    ("white space as Orca spaces it", ["Voice:  combo box."], [control("Voice:", "combo box")], True),
    ("nothing said", [], [control("Done", "push button")], False),
]

failures = 0
for what, heard, expect, passes in CASES:
    wrong = judge(Step(what, "Tab", expect), heard)
    if (not wrong) != passes:
        failures += 1
        print("FAIL: %s: %s, found %r" % (what, "should pass" if passes else "should fail", wrong))
sys.exit(1 if failures else 0)
