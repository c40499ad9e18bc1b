#!/usr/bin/env python3
"""Writes the SVG sources and manifests of every picture set under content/art/.

The SVG files are the committed sources; this program is how they were made, and running
it again rewrites them (only files whose text changed are touched). Usage:
    python3 content/art/make_art.py [GROUP...]
with GROUP one of: interface title snow scenes extras options tips (default: all).
"""
import importlib
import sys

# No __pycache__ beside the sources.
sys.dont_write_bytecode = True

GROUPS = ['interface', 'title', 'snow', 'scenes', 'extras', 'options', 'tips']

if __name__ == '__main__':
    names = sys.argv[1:] or list(GROUPS)
    for n in names:
        if n not in GROUPS:
            sys.exit('make_art: unknown group %s (use %s)' % (n, ' '.join(GROUPS)))
        importlib.import_module('art_' + n).build()
