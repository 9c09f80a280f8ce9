-- A loop over 1,000 instance tables, skipping deleted ones as with does.
local insts = {}
for k = 1, 1000 do insts[k] = {id = 100000 + k, object = 1, deleted = false} end
for k = 1, #insts do local s = insts[k]; if not s.deleted then s.n = 0 end end
for r = 0, 29999 do
  for k = 1, #insts do
    local s = insts[k]
    if not s.deleted then s.n = s.n + math.fmod(r, 3) end
  end
end
local total = 0
for k = 1, #insts do local s = insts[k]; if not s.deleted then total = total + s.n end end
print(string.format("%d", total))
