// The game builder: project folder <-> game file.
