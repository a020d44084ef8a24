# Prints the seven tag texts of an audio file as mutagen reads them, one JSON object.
import json
import sys

import mutagen

f = mutagen.File(sys.argv[1])
tags = f.tags if f is not None else None


def get(*keys):
    for key in keys:
        if tags is not None and key in tags:
            value = tags[key]
            if hasattr(value, "text"):
                value = value.text
            if isinstance(value, list):
                value = value[0] if value else ""
            return str(value)
    return ""


kind = type(f).__name__
if kind == "MP3":
    comments = [frame for key, frame in tags.items() if key.startswith("COMM")] if tags else []
    out = dict(title=get("TIT2"), artist=get("TPE1"), album=get("TALB"), track=get("TRCK"),
               year=get("TDRC", "TYER"), genre=get("TCON"),
               comment=str(comments[0].text[0]) if comments else "")
elif kind == "ASF":
    out = dict(title=get("Title"), artist=get("Author"), album=get("WM/AlbumTitle"),
               track=get("WM/TrackNumber"), year=get("WM/Year"), genre=get("WM/Genre"),
               comment=get("Description"))
elif kind == "MonkeysAudio":
    out = dict(title=get("Title"), artist=get("Artist"), album=get("Album"), track=get("Track"),
               year=get("Year"), genre=get("Genre"), comment=get("Comment"))
else:
    out = dict(title=get("title"), artist=get("artist"), album=get("album"),
               track=get("tracknumber"), year=get("date"), genre=get("genre"), comment=get("comment"))
out["kind"] = kind
print(json.dumps(out))
